#include "tools/standin/ObjectStore.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/formats/Base64.h"
#include "platform/formats/Md5.h"

namespace standin {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

const std::string* FindHeader(const HeaderList& headers, const std::string& name) {
    const std::string key = Lower(name);
    for (const auto& [k, v] : headers)
        if (Lower(k) == key) return &v;
    return nullptr;
}

ObjectStore::Answer Error(int status, const char* code, const char* message) {
    ObjectStore::Answer answer;
    answer.HttpStatus = status;
    answer.ErrorBody =
        std::string("<Error><Code>") + code + "</Code><Message>" + message + "</Message></Error>";
    answer.Headers = {{"Content-Type", "application/xml"}};
    return answer;
}

}  // namespace

platform::Status ObjectStore::AddFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::ifstream file(it->path(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        Put(it->path().lexically_relative(folder).generic_string(), bytes.str());
    }
    if (ec)
        return platform::MakeError(platform::ErrorCode::Io,
                                   "cannot list " + folder.string() + ": " + ec.message());
    return {};
}

void ObjectStore::Put(const std::string& name, std::string bytes, std::string customerKey,
                      std::optional<std::string> digest) {
    StoredObject object;
    object.Digest = digest ? *digest : platform::formats::Md5::Hex(std::string_view(bytes));
    object.Bytes = std::make_shared<const std::string>(std::move(bytes));
    object.CustomerKey = std::move(customerKey);
    m_objects[name] = std::move(object);
}

bool ObjectStore::SetCustomerKey(const std::string& name, std::string customerKey) {
    auto it = m_objects.find(name);
    if (it == m_objects.end()) return false;
    it->second.CustomerKey = std::move(customerKey);
    return true;
}

ObjectStore::Answer ObjectStore::Get(const std::string& name, const HeaderList& requestHeaders) const {
    auto it = m_objects.find(name);
    if (it == m_objects.end()) return Error(404, "NoSuchKey", "The object does not exist.");
    const StoredObject& object = it->second;
    const std::string* algorithm = FindHeader(requestHeaders, CustomerAlgorithmHeader);
    const std::string* key = FindHeader(requestHeaders, CustomerKeyHeader);
    const std::string* keyMd5 = FindHeader(requestHeaders, CustomerKeyMd5Header);
    if (object.CustomerKey.empty()) {
        if (algorithm || key || keyMd5)
            return Error(400, "InvalidRequest", "The object was stored without a customer key.");
    } else {
        if (!algorithm && !key && !keyMd5)
            return Error(400, "InvalidRequest",
                         "The object was stored under a customer key; the key headers must name it.");
        if (!algorithm)
            return Error(400, "InvalidArgument", "A customer key needs its encryption algorithm header.");
        if (*algorithm != CustomerAlgorithm)
            return Error(400, "InvalidEncryptionAlgorithmError",
                         "The encryption algorithm is not valid; the one taken is AES256.");
        if (!key) return Error(400, "InvalidArgument", "The customer key header is missing.");
        const auto decoded = platform::formats::Base64::DecodeText(*key);
        if (!decoded || decoded->size() != CustomerKeyBytes)
            return Error(400, "InvalidArgument", "The customer key is not a valid key for the algorithm.");
        if (!keyMd5) return Error(400, "InvalidArgument", "The customer key's MD5 header is missing.");
        const auto md5 = platform::formats::Base64::Decode(*keyMd5);
        platform::formats::Md5 hasher;
        hasher.Update(std::string_view(*decoded));
        const auto sent = hasher.Final();
        if (!md5 || md5->size() != sent.size() || !std::equal(md5->begin(), md5->end(), sent.begin()))
            return Error(400, "InvalidArgument", "The MD5 of the customer key does not match the one sent.");
        if (*decoded != object.CustomerKey) return Error(403, "AccessDenied", "Access Denied");
    }
    Answer answer;
    answer.Bytes = object.Bytes;
    if (!object.Digest.empty()) answer.Headers.emplace_back("x-amz-meta-customhash", object.Digest);
    return answer;
}

}  // namespace standin
