/*
 * Ties each class name found in page files to the class and its streamer, so that reading a page
 * can create its controls. It has to run before the first page is read.
 */
#include "pages/PageClasses.h"

#include "pages/QORBarLink.h"
#include "pages/QORColorLink.h"
#include "pages/QORGraphLink.h"
#include "pages/QORLabelLink.h"
#include "pages/QORMultiStateLink.h"
#include "pages/QORPageLink.h"
#include "pages/QORPolyFillLink.h"
#include "pages/QORTextLink.h"
#include "pages/QORValueLink.h"
#include "pages/WindowControlClasses.h"

namespace {

// T must have a nested Streamer. The name is what page files are matched by, so changing one makes
// existing pages unreadable.
template <class T>
void Register(const char* name) {
  RegisterStreamableClass(TStreamableClass::Make<T, typename T::Streamer>(name));
}

}  // namespace

void RegisterPageClasses() {
  // The static's initialiser runs on the first call only; later calls register nothing.
  static const bool once = [] {
    // the link controls' module: the eight links and the page settings
    Register<QORColorLink>("QORColorLink");
    Register<QORMultiStateLink>("QORMultiStateLink");
    Register<QORPolyFillLink>("QORPolyFillLink");
    Register<QORValueLink>("QORValueLink");
    Register<QORTextLink>("QORTextLink");
    Register<QORLabelLink>("QORLabelLink");
    Register<QORBarLink>("QORBarLink");
    Register<QORGraphLink>("QORGraphLink");
    Register<QORPageLink>("QORPageLink");
    RegisterWindowControlClasses();
    return true;
  }();
  (void)once;
}
