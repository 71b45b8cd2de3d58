/*
 * Passes each address on to the browser service; a refusal is only logged, without the address,
 * since Load returns nothing.
 */
#include "platform/services/DesktopWebView.h"

#include "platform/log/Log.h"
#include "platform/services/IBrowser.h"
#include "platform/services/Services.h"

namespace platform::services {

void DesktopWebView::Load(std::string_view url) {
    if (!Services::Browser().OpenURL(url)) log::Log::Warning("WebView: the browser did not take the page");
}

}  // namespace platform::services
