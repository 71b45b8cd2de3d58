// ITextContent: a component that shows a text (the Text graphic implements it). Input
// fields write their display through it and UiQuery::TextOf reads it, so neither depends
// on the text graphic's own file.
#pragma once

#include <string>

namespace platform::ui {

class ITextContent {
public:
    virtual ~ITextContent() = default;
    virtual std::string GetTextContent() const = 0;
    virtual void SetTextContent(const std::string& text) = 0;
};

}  // namespace platform::ui
