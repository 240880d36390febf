#include "pages/PageClasses.h"

#include "pages/QORPageLink.h"
#include "pages/WindowControlClasses.h"

void RegisterPageClasses() {
  RegisterStreamableClass(TStreamableClass::Make<QORPageLink, QORPageLink::Streamer>("QORPageLink"));
  RegisterWindowControlClasses();
}
