/*
 * Runs changes to a document's control list on one thread while a second thread keeps walking the
 * same list, so that a thread checker can see any access that is not locked. The view also walks
 * the list from inside the notification a sort sends, which hangs if the lock cannot be taken
 * again by its holder.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "pages/LNXDocument.h"
#include "platform/base/Threads.h"
#include "support/PageTestSupport.h"

namespace {

// Walks the page the way a runtime view's refresh thread does, until stopped.
class Refresher : public TThread {
 public:
  explicit Refresher(LNXDocument& doc) : doc_(doc) {}
  ~Refresher() override { WaitForExit(); }
  std::atomic<int> walks{0};

 protected:
  int Run() override {
    QORDrawContext dc;
    while (!ShouldTerminate()) {
      doc_.UpdateControls(dc);
      ++walks;
      Sleep(0);
    }
    return 0;
  }

 private:
  LNXDocument& doc_;
};

// Answers the reorder notification by walking the list again, on the thread that holds the lock.
class WalkingView : public TView {
 public:
  using TView::TView;
  bool VnNotify(int event, LPARAM) override {
    if (event == vnControlsReordered) {
      QORDrawContext dc;
      static_cast<LNXDocument*>(GetDocument())->UpdateControls(dc);
      ++answered;
    }
    return true;
  }
  int answered = 0;
};

TEST(LNXDocumentThreads, ChangesToTheListNeverOverlapARefreshWalk) {
  TempDir dir;
  LNXDocument doc;
  WalkingView view(doc);
  Refresher refresher(doc);
  refresher.Start();
  // Two controls join per round and at most one leaves, and rounds 49, 99, 149 and 199 empty the
  // list, so it stays short.
  for (int round = 0; round < 200; ++round) {
    doc.AddControl(new TestControl(round % 50, round % 7, 60, 60));
    doc.InsertControl(new TestControl(), 0);
    if (round % 3 == 0) doc.DeleteControl(0);
    if (round % 10 == 0) doc.SortByPosition(round % 20 == 0);
    if (round % 50 == 49) doc.DeleteAllControls();
  }
  for (int i = 0; i < 10000 && refresher.walks.load() < 10; ++i) Sleep(1);
  refresher.Terminate();
  EXPECT_EQ(refresher.WaitForExit(10000), WAIT_OBJECT_0);
  // Rounds 0, 10 and so on to 190 sort, which makes 20 notifications.
  EXPECT_EQ(view.answered, 20);
}

}  // namespace
