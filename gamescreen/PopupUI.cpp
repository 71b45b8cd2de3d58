/*
 * Shows a text in one of two popup layouts and reports the choice through callbacks that wait
 * until the popup closes. Init fills the labels from the modal's data; the opener then picks a
 * layout with ConfigureConfirm or ConfigureMessage, which also store the callbacks. A button
 * handler only discards the callback that does not apply and calls Hide, and OnFinal runs what is
 * left.
 */
#include "gamescreen/PopupUI.h"

#include <any>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/scene/TypeInfo.h"

namespace game {

namespace {

// The text form of a "message" argument; none for a value that has none.
std::optional<std::string> AsText(const std::any& v) {
    // Each any_cast matches the exact stored type only, so an unsigned or a bool, for instance,
    // ends as nullopt.
    if (const auto* s = std::any_cast<std::string>(&v)) return *s;
    // A null pointer becomes an empty text, since building a std::string from null is undefined.
    if (const auto* s = std::any_cast<const char*>(&v)) return *s ? std::string(*s) : std::string();
    if (const auto* s = std::any_cast<std::string_view>(&v)) return std::string(*s);
    if (const auto* n = std::any_cast<int>(&v)) return fmt::format("{}", *n);
    if (const auto* n = std::any_cast<std::int64_t>(&v)) return fmt::format("{}", *n);
    if (const auto* n = std::any_cast<float>(&v)) return fmt::format("{}", *n);
    if (const auto* n = std::any_cast<double>(&v)) return fmt::format("{}", *n);
    return std::nullopt;
}

}  // namespace

void PopupUI::Describe(platform::scene::Schema<PopupUI>& s) {
    s.Ref("m_message", &PopupUI::m_message)
        .Ref("m_confirmMessage", &PopupUI::m_confirmMessage)
        .Ref("ConfirmWrap", &PopupUI::ConfirmWrap)
        .Ref("MessageWrap", &PopupUI::MessageWrap)
        .Method("OnOk", &PopupUI::OnOk)
        .Method("OnCancel", &PopupUI::OnCancel);
}

void PopupUI::Init() {
    TRUIModal::Init();
    // A repeated Init reads the message again but binds the buttons only once.
    if (!m_bound) {
        m_bound = true;
        GenericBtnsMap();
    }
    if (auto message = Data().GetItem("message")) {
        if (auto text = AsText(*message))
            SetMessage(*text);
        else
            platform::log::Log::Warning("PopupUI: the message argument is no text");
    }
}

void PopupUI::SetMessage(const std::string& text) {
    if (m_message) m_message->SetContent(text);
    if (m_confirmMessage) m_confirmMessage->SetContent(text);
}

void PopupUI::ConfigureConfirm(std::function<void()> onOk) {
    m_onOk = std::move(onOk);
    // Clears a Cancel callback left by an earlier ConfigureMessage, which OnFinal would otherwise
    // run as well.
    m_onCancel = nullptr;
    if (ConfirmWrap) ConfirmWrap->SetActive(true);
    if (MessageWrap) MessageWrap->SetActive(false);
}

void PopupUI::ConfigureMessage(std::function<void()> onOk, std::function<void()> onCancel) {
    m_onOk = std::move(onOk);
    m_onCancel = std::move(onCancel);
    if (ConfirmWrap) ConfirmWrap->SetActive(false);
    if (MessageWrap) MessageWrap->SetActive(true);
}

void PopupUI::OnOk() {
    m_onCancel = nullptr;
    Hide();
}

void PopupUI::OnCancel() {
    m_onOk = nullptr;
    Hide();
}

void PopupUI::OnFinal() {
    // A second close while the first is ending (two buttons in one frame) changes nothing.
    if (m_final) return;
    // Set before the callbacks run, so one that closes the popup again is stopped by the check
    // above.
    m_final = true;
    // A close that came through neither button still holds both callbacks and runs both.
    if (auto ok = std::exchange(m_onOk, nullptr)) ok();
    if (auto cancel = std::exchange(m_onCancel, nullptr)) cancel();
    TRUIModal::OnFinal();
}

}  // namespace game
