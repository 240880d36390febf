/*
 * Enters six window-control classes in the registry of streamable classes and takes them out
 * again. Both functions draw on one table of names, so a class is removed under exactly the name
 * it was entered with.
 */
#include "pages/WindowControlClasses.h"

#include "pages/QORImageLink.h"
#include "pages/QORMultiStateButton.h"
#include "pages/QORNumericEdit.h"
#include "pages/QORPLButton.h"
#include "pages/QORPushButton.h"
#include "pages/QORWExecButton.h"

namespace {
// Registration picks these by position: a name moved or inserted here needs the matching index
// changed below, or a class is registered under another's name.
const char* const kNames[] = {"QORPLButton",         "QORPushButton",  "QORWExecButton",
                              "QORMultiStateButton", "QORNumericEdit", "QORImageLink"};
}

void RegisterWindowControlClasses() {
  RegisterStreamableClass(TStreamableClass::Make<QORPLButton, QORPLButton::Streamer>(kNames[0]));
  RegisterStreamableClass(TStreamableClass::Make<QORPushButton, QORPushButton::Streamer>(kNames[1]));
  RegisterStreamableClass(TStreamableClass::Make<QORWExecButton, QORWExecButton::Streamer>(kNames[2]));
  RegisterStreamableClass(
      TStreamableClass::Make<QORMultiStateButton, QORMultiStateButton::Streamer>(kNames[3]));
  RegisterStreamableClass(TStreamableClass::Make<QORNumericEdit, QORNumericEdit::Streamer>(kNames[4]));
  RegisterStreamableClass(TStreamableClass::Make<QORImageLink, QORImageLink::Streamer>(kNames[5]));
}

// Goes from last to first, the reverse of registration.
void UnregisterWindowControlClasses() {
  for (int i = int(std::size(kNames)) - 1; i >= 0; --i) UnregisterStreamableClass(kNames[i]);
}
