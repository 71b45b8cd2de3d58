// ObjectStore: the stand-in object store. Objects (a folder's files, or bytes put by a test)
// are served by GET with their MD5 digest header; an object stored under a customer key is
// served only when the request's customer-key headers name that key and its MD5.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Result.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

// The customer-key request headers: the algorithm (CustomerAlgorithm), the key of
// CustomerKeyBytes bytes in base64, and the key's MD5 in base64.
inline constexpr const char* CustomerAlgorithmHeader = "x-amz-server-side-encryption-customer-algorithm";
inline constexpr const char* CustomerKeyHeader = "x-amz-server-side-encryption-customer-key";
inline constexpr const char* CustomerKeyMd5Header = "x-amz-server-side-encryption-customer-key-MD5";
inline constexpr const char* CustomerAlgorithm = "AES256";
inline constexpr std::size_t CustomerKeyBytes = 32;

struct StoredObject {
    std::shared_ptr<const std::string> Bytes;
    std::string CustomerKey;  // empty: stored without one
    std::string Digest;       // the digest header's value; empty sends none
};

class ObjectStore {
public:
    // Every regular file below the folder, named by its path relative to it ("a/b.qova").
    platform::Status AddFolder(const std::filesystem::path& folder);
    // The digest defaults to the bytes' lower-case hexadecimal MD5.
    void Put(const std::string& name, std::string bytes, std::string customerKey = {},
             std::optional<std::string> digest = std::nullopt);
    // A file's key; false when there is no such object.
    bool SetCustomerKey(const std::string& name, std::string customerKey);
    bool Has(const std::string& name) const { return m_objects.count(name) > 0; }

    // 200 with the object, 404 for a missing one, 403 when the key headers name another key,
    // and 400 (an XML error body with its code) when they are sent for an object stored without
    // a key, or for one stored under a key are missing (InvalidRequest), name another algorithm
    // (InvalidEncryptionAlgorithmError), or lack the algorithm, the key or its MD5, hold a key
    // of another size or an MD5 that does not match it (InvalidArgument).
    struct Answer {
        int HttpStatus = 200;
        HeaderList Headers;
        std::shared_ptr<const std::string> Bytes;  // null for an error
        std::string ErrorBody;
    };
    Answer Get(const std::string& name, const HeaderList& requestHeaders) const;

private:
    std::map<std::string, StoredObject> m_objects;
};

}  // namespace standin
