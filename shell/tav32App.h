#pragma once
// The application object: start-up (command line, first-start settings, splash, devices, first
// page), the settings accessors, the closing question and the end of a run.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/Cursor.h"
#include "platform/window/DropFiles.h"
#include "shell/kvMMIApp.h"

class TSplashWindow;
class TButtonGadget;
class TDockableControlBar;
class tavrel32MDIClient;
class TStatusBar;
class THarbor;
class TMenuDescr;
class TMailer;
class TTextGadget;
class TStatusMessage;
class QORPLCArray;
class TTooltip;
class TPrinter;
class QORDocManager;
class TDecoratedFrame;
class TDocument;
class TView;
class TCommandEnabler;

enum TFrameMode : int32_t { SingleDocument = 1, MultiDocument = 2 };
enum TRunMode : int32_t { Running = 10, Offscan = 20 };

constexpr int kPathChars = 260;  // the program's path fields hold at most 259 characters

// The splash window while start-up runs (null before and after).
extern TSplashWindow* Splash;

class tav32App : public kvMMIApp {
 public:
  tav32App();
  ~tav32App() override;

  // Settings below HKEY_LOCAL_MACHINE\<BaseKey><section>.
  bool RegReadString(const char* valueName, const char* section, char* buffer, uint32_t bufferSize);
  int32_t RegReadInt(const char* valueName, const char* section);  // -999 when it cannot be read
  bool RegWriteString(const char* valueName, const char* section, const char* text);
  bool RegWriteInt(const char* valueName, const char* section, int32_t value);
  bool WriteDefaultSettings();

  void ParseCommandLine();
  void InitInstance() override;
  void InitMainWindow() override;
  bool CanClose() override;
  void ToggleFlash() override;
  void CreateSplashWindow();
  bool CreateDevices();
  void ReadPageDirectories();
  QORDocManager* GetDocManager() const { return DocManager; }

  // Main window: frames, bars, Controls palette, commands, context help.
  bool ProcessAppMsg(MSG& msg) override;
  void CreateToolbar(TDecoratedFrame& frame);
  void BuildToolbar(TDockableControlBar& toolbar);
  void BuildStatusBar(TDecoratedFrame& frame);
  void BuildControlsPalette(TDecoratedFrame& frame);
  void ShowControlsPalette(bool show);
  void ResetControlsPalette();
  void ComputeScreenAspect();
  float GetAspect() const { return Aspect; }
  int32_t GetScreenHeight() const { return ScreenHeight; }
  void EvNewView(TView& view);
  void EvCloseView(TView& view);
  LRESULT EvStatusError(WPARAM code, LPARAM);
  void EvDropFiles(TDropInfo drop);
  void OpenDroppedFiles(const std::vector<std::string>& names);
  void CmHelpAbout();
  void CmHelpContents();
  void CmHelpUsing();
  void CmNewDefault();
  void CmFileSend();
  // Send's steps for one document: returns once the mail program has started (false when it could
  // not be); the temporary copy is removed when it has ended.
  bool SendDocument(TDocument& doc);
  void CmSystemConfiguration();
  void CmConfigureTools();
  void CeFileSend(TCommandEnabler& ce);
  void CeDesignMode(TCommandEnabler& ce);

  std::string BaseKey;
  bool HelpUsed = false;
  bool HelpMode = false;
  HCURSOR HelpCursor = nullptr;
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
  float Aspect = 1.0f;
  TFrameMode FrameMode = MultiDocument;
  TRunMode RunMode = Running;
  char DefaultPagePath[kPathChars] = {};
  char DefaultPageName[kPathChars] = {};
  bool StartPageFlag = false;
  char StartPage[kPathChars] = {};
  std::string ProgramDirectory;
  std::string HelpFile;
  TButtonGadget* PaletteSelectTool = nullptr;
  TDockableControlBar* ControlsPalette = nullptr;
  tavrel32MDIClient* MDIClient = nullptr;
  TStatusBar* StatusBar = nullptr;
  TDockableControlBar* Toolbar = nullptr;
  THarbor* Harbor = nullptr;
  TMenuDescr* MenuDescr = nullptr;  // owned
  TMailer* Mailer = nullptr;        // owned, may be null
  TTextGadget* PositionPane = nullptr;
  TTextGadget* SelectionPane = nullptr;
  TStatusMessage* StatusMessagePane = nullptr;
  TTextGadget* RunStatePane = nullptr;
  QORPLCArray* Devices = nullptr;  // may be null
  TTooltip* Tooltip = nullptr;
  TPrinter* Printer = nullptr;  // owned, may be null

 protected:
  void SetSplash(const char* text, int percent);
  void SetRunState(const char* text);
  void EndRun();  // stops the devices and ends the main window while this object is whole

  QORDocManager* DocManager = nullptr;  // owned

  DECLARE_RESPONSE_TABLE(tav32App);
};

// The application object of the process, as the program's own class (null when there is none).
tav32App* GetTavApp();
