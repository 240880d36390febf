#include "pages/PageClasses.h"

#include "pages/QORPageLink.h"

void RegisterPageClasses() {
  static const bool once = [] {
    RegisterStreamableClass(TStreamableClass::Make<QORPageLink, QORPageLink::Streamer>("QORPageLink"));
    return true;
  }();
  (void)once;
}
