#pragma once
// Work that must wait until the current message is over: objects whose handler may still be on the
// stack (a view closed from its own key handler, a page window closed from its own button) are
// taken apart from here. Runs on the user-interface thread, under the message-loop lock, in the
// order posted. Posting from another thread is allowed.
#include <functional>

void PostDeferred(std::function<void()> fn);
