#include "platform/formats/XPathNumber.h"

#include <pugixml.hpp>

#include <exception>
#include <limits>
#include <string>

namespace platform::formats {

double XPathNumber::Evaluate(std::string_view expr) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (expr.find('\0') != std::string_view::npos) return kNaN;
    try {
        static pugi::xml_document doc;
        static const bool loaded = static_cast<bool>(doc.load_string("<r/>"));
        if (!loaded) return kNaN;
        // Compiled on its own and converted with XPath's number() rules, so the text can
        // never close a number( ... ) wrapper and change the expression's shape.
        pugi::xpath_query query(std::string(expr).c_str());
        if (!query) return kNaN;
        return query.evaluate_number(doc.document_element());
    } catch (const std::exception&) {
        return kNaN;
    }
}

}  // namespace platform::formats
