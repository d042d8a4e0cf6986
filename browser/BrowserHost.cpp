#include "browser/BrowserHost.h"

namespace {
BrowserWindowFactory& Factory() {
    static BrowserWindowFactory factory;
    return factory;
}
} // namespace

void SetBrowserWindowFactory(BrowserWindowFactory factory) {
    Factory() = std::move(factory);
}
const BrowserWindowFactory& GetBrowserWindowFactory() {
    return Factory();
}
