#pragma once
// TEMPORARY stand-ins for the About box and the System Configuration sheet until they land: the
// About box is a message box; the sheet shows nothing and reports Cancel.
// Out of line, so that the real ones clash at link time until this goes.
class TWindow;

void RunAboutBox(TWindow* parent);
bool RunSystemConfiguration(TWindow* parent);
