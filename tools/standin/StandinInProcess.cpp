#include "tools/standin/StandinInProcess.h"

#include <cctype>
#include <string>
#include <string_view>
#include <utility>

namespace standin {

namespace {

// The path of an absolute URL, without its query or fragment.
std::string PathOf(std::string_view url) {
    const auto schemeEnd = url.find("://");
    std::string_view rest = schemeEnd == std::string_view::npos ? url : url.substr(schemeEnd + 3);
    const auto start = rest.find('/');
    if (start == std::string_view::npos) return "/";
    rest = rest.substr(start);
    return std::string(rest.substr(0, rest.find_first_of("?#")));
}

bool IsContentType(const std::string& name) {
    static constexpr std::string_view kName = "content-type";
    if (name.size() != kName.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i]) return false;
    return true;
}

}  // namespace

platform::net::FakeTransport::Handler InProcessHandler(StandinServer& server) {
    return [&server](const platform::net::HttpRequest& request) {
        const std::string path = PathOf(request.Url);
        if (!StandinServer::Routes(request.Method, path)) return platform::net::FakeReply::Text(404, "");
        HttpRequest incoming{request.Method, path, {}, request.Headers,
                                   std::string(request.Body.begin(), request.Body.end())};
        ServedReply served = server.Serve(incoming);

        platform::net::FakeReply reply;
        reply.Status = served.Answer.HttpStatus;
        bool typed = false;
        for (auto& [name, value] : served.Answer.Headers) {
            // Once true it stays true, so one Content-Type among the headers, in whatever letter
            // case, keeps the default below out.
            typed = typed || IsContentType(name);
            reply.Headers.emplace_back(name, std::move(value));
        }
        if (!typed) reply.Headers.emplace_back("Content-Type", "application/octet-stream");
        if (served.Script && served.Script->Drop) {
            // The HTTP server announces a body and closes the connection before sending it.
            reply.Headers.emplace_back("Content-Length", std::to_string(served.Answer.Body.size() + 16));
            reply.TransportError = "Transferred a partial file";
            return reply;
        }
        // The object's bytes go out only with a status below 300; a 404 carries the answer's own
        // body.
        const std::string& bytes = served.Object && reply.Status < 300 ? *served.Object : served.Answer.Body;
        reply.Headers.emplace_back("Content-Length", std::to_string(bytes.size()));
        reply.Body.assign(bytes.begin(), bytes.end());
        return reply;
    };
}

}  // namespace standin
