/*
 * Copies and reads text through SDL when its video subsystem is up, and through m_kept otherwise.
 */
#include "platform/services/DesktopClipboard.h"

#include <SDL.h>

#include "platform/log/Log.h"

namespace platform::services {

bool DesktopClipboard::SetText(std::string_view text) {
    // Also gives SDL the terminated string it needs, which a string_view does not promise.
    m_kept.assign(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;
    if (SDL_SetClipboardText(m_kept.c_str()) != 0) {
        log::Log::Warning("Clipboard: the desktop did not take the text: {}", SDL_GetError());
        return false;
    }
    return true;
}

std::string DesktopClipboard::GetText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return m_kept;
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocated the text, so SDL must free it.
    SDL_free(text);
    return out;
}

}  // namespace platform::services
