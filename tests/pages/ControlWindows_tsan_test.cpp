// The refresh thread reaching the window controls' child windows while the user-interface thread
// works them: a multistate button's state changes from polls and presses, a numeric field's polled
// values while the operator types (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <memory>

#include "pages/QORMSButton.h"
#include "pages/QORMultiStateButton.h"
#include "pages/QORNumericEdit.h"
#include "pages/QORSpinEdit.h"
#include "pages/kvRTView.h"
#include "platform/window/TestInput.h"
#include "shell/AppFixture.h"
#include "shell/QORDocManager.h"
#include "shell/tav32App.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusFaultServer.h"
#include "support/PageTestSupport.h"

namespace {

// Unlike a test that reads a value straight away, this setup does not wait for the device to
// answer; the long wait at the end of the test covers the connection.
class ControlWindowThreads : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ConfigureDevice(LoopbackDevice("modbus/tcp", server.Service(), 1, 20, 50, 2000));
    app = std::make_unique<tav32App>();
    app->InitInstance();
    ASSERT_TRUE(app->RegWriteInt("RoleSelectionPrivs", "Defaults", 31));
  }
  void TearDown() override {
    app.reset();
    AppFixture::TearDown();
  }
  ModbusFaultServer server;
  std::unique_ptr<tav32App> app;
};

// Address 3 feeds the button from register 2, and address 4 feeds the field from register 3, so
// both windows are updated by polls in the same rounds in which they are clicked and focused.
TEST_F(ControlWindowThreads, PollsReachTheWindowsWhileTheOperatorWorksThem) {
  const std::string page = DataDir() + "LNX/threads.lnx";
  WriteTestPage(page, [](LNXDocument& p) {
    auto* m = new QORMultiStateButton;
    m->SetRect(TRect(100, 100, 300, 250));
    m->MemoryType = mtAnalog16;
    m->Address = 3;
    m->StateCount = 2;
    m->StateValues[0] = 1;
    m->StateValues[1] = 2;
    p.AddControl(m);
    auto* e = new QORNumericEdit;
    e->SetRect(TRect(100, 400, 500, 470));
    e->MemoryType = mtAnalog16;
    e->Address = 4;
    e->EnableUpdate = 1;
    p.AddControl(e);
  });
  LNXDocument* doc = app->GetDocManager()->OpenPage(page.c_str());
  ASSERT_NE(doc, nullptr);
  auto* view = dynamic_cast<kvRTView*>(doc->GetViews().front());
  ASSERT_NE(view, nullptr);
  auto* button = dynamic_cast<QORMSButton*>(dynamic_cast<QORWCtrl*>(doc->GetControl(0))->GetWindow());
  auto* field = dynamic_cast<QORSpinEdit*>(dynamic_cast<QORWCtrl*>(doc->GetControl(1))->GetWindow());
  ASSERT_TRUE(button && field);
  for (int i = 0; i < 20; ++i) {
    // The state alternates between 1 and 2 so that the button's face keeps changing, while the
    // field's value counts from 0 to 19.
    server.SetRegister(2, uint16_t(1 + i % 2));
    server.SetRegister(3, uint16_t(i));
    TRect r = button->GetClientRect();
    ClickAt(button->GetHandle(), POINT{r.Width() / 2, r.Height() / 2});
    // The field gets the focus in rounds 0, 5, 10 and 15 and the button in rounds 2, 7, 12 and 17.
    // The field is therefore left again before the end, which it must be to show polled values.
    if (i % 5 == 0) field->SetFocus();
    if (i % 5 == 2) button->SetFocus();
    WaitUntil([] { return false; }, 60);
  }
  // The last round stored 19. The field is the one checked because clicks also write to the
  // button's address, which makes its final value a matter of timing.
  EXPECT_TRUE(WaitUntil([&] { return field->GetText() == "19"; }, 20000));
}

}  // namespace
