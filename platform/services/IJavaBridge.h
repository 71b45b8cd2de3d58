// IJavaBridge: static calls into the app's own Java classes on the phone (device name and
// country, install referrer, local notifications). The desktop stand-in answers from the host;
// tests use the recording fake. Reached through Services::JavaBridge().
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace platform::services {

using ArgList = std::vector<Value>;

class IJavaBridge {
public:
    virtual ~IJavaBridge() = default;
    // `className` is the Java class ("com.tavrel.nativehelper.DeviceInfo"), `method` its static
    // method. Java ints are int32 values, longs int64, arrays of them Value arrays. Nil for a
    // void method or one the bridge does not know.
    virtual Value CallStatic(std::string_view className, std::string_view method, const ArgList& args) = 0;
};

}  // namespace platform::services
