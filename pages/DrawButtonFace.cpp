/*
 * Paints a button's face, its picture file and the editor's dashed frame. The three functions are
 * independent, share no state, and do nothing without a device context; the ones that select
 * objects or change modes put the old ones back.
 */
#include "pages/DrawButtonFace.h"

#include "pages/DirectoryFiles.h"
#include "pages/TButtonStyles.h"
#include "pages/TPolyUIHandle.h"
#include "pages/kvTMetaFile.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/window/Window.h"

void DrawButtonFace(const QORDrawContext& dc, const TRect& rect, int16_t faceStyle, const char* title) {
  if (!dc.DC) return;
  TDC& d = *dc.DC;
  if (faceStyle == FaceNone) {
    TPen pen(RGB(0, 0, 0), 1);
    TBrush brush(dc.Background);
    d.SelectObject(pen);
    d.SelectObject(brush);
    d.Rectangle(rect);
    // Pen and brush are locals, so they must be deselected before the block destroys them.
    d.RestoreObjects();
  } else if (faceStyle == FaceStandard) {
    TRect frame = rect;
    d.DrawFrameControl(frame, DFC_BUTTON, DFCS_BUTTONPUSH);
    TRect text = rect.InflatedBy(-4, -6);
    const int th = text.Height();
    // The font takes three quarters of the text height, rounded up: a button 30 high leaves 18 for
    // text, and 18 - 4 = 14.
    TFont font("Arial", th - th / 4, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, DEFAULT_CHARSET);
    d.SelectObject(font);
    COLORREF oldText = d.SetTextColor(RGB(0, 0, 0));
    COLORREF oldBack = d.SetBkColor(RGB(192, 192, 192));
    d.DrawText(title ? title : "", -1, text, DT_CENTER | DT_VCENTER);
    d.SetBkColor(oldBack);
    d.SetTextColor(oldText);
    d.RestoreFont();
  }
}

void DrawFaceFile(const QORDrawContext& dc, const TRect& rect, const char* faceFile) {
  if (!dc.DC) return;
  const std::string path = SettingFilePath(dc.App, "BTNDir", faceFile);
  if (path.empty()) return;
  kvTMetaFile picture(GetWindowPtr(dc.Window));
  if (!picture.Load(path.c_str())) return;
  int mode = dc.DC->SetBkMode(TRANSPARENT);
  picture.Play(*dc.DC, rect, true);
  // Zero means that SetBkMode failed, so there is no earlier mode to restore.
  if (mode) dc.DC->SetBkMode(mode);
}

void DrawDashedFrame(const QORDrawContext& dc, const TRect& rect) {
  if (!dc.DC || !dc.ShowFrames) return;
  TPolyUIHandle(rect, TPolyUIHandle::DashedFrame, 2).Paint(*dc.DC);
}
