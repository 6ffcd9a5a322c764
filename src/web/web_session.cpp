#include "web/web_session.hpp"

#include <utility>

#include "web/page_calls.hpp"

namespace kwirl::web {

// A run that ends without drawing again (a crossword opened) keeps its last key all the same.
WebSessionKeeper::~WebSessionKeeper() { writeKept(); }

void WebSessionKeeper::keep(std::string_view progress) { told_ = std::string(progress); }

void WebSessionKeeper::end() {
    told_.reset();
    SessionFile::end();
}

void WebSessionKeeper::writeKept() {
    if (!told_) return;
    const std::string progress = std::move(*told_);
    told_.reset();
    SessionFile::keep(progress);
}

void WebSessionKeeper::changed() { pageStoreSoon(); }

void WebSessionKeeper::damaged() { pageStorageDamaged(); }

}  // namespace kwirl::web
