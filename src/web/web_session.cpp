/*
 * Routes the session file's change and damage hooks to page calls.
 */
#include "web/web_session.hpp"

#include "web/page_calls.hpp"

namespace kwirl::web {

void WebSessionKeeper::changed() { pageStoreSoon(); }

void WebSessionKeeper::damaged() { pageStorageDamaged(); }

}  // namespace kwirl::web
