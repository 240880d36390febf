#pragma once
// The client of the multi-document frame: the application-workspace colour (read again when the
// system settings change) and dropped files, which it hands to its frame.
#include "platform/frame/DecoratedFrame.h"
#include "platform/frame/MDIClient.h"

class tavrel32MDIClient : public TMDIClient {
 public:
  tavrel32MDIClient();

 protected:
  void SetupWindow() override;
  void EvSettingChange(UINT flags, const char* section);
  void EvDropFiles(TDropInfo drop);
  DECLARE_RESPONSE_TABLE(tavrel32MDIClient);
};
