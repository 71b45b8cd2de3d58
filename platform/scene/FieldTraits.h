// The field conversions of components' Describe tables. They live in core/FieldTraits.h so
// that formats/RecordTable shares them; scene code keeps naming them scene::FieldTraits and
// scene::field_detail.
#pragma once

#include "platform/core/FieldTraits.h"

namespace platform::scene {

using ::platform::EnumName;
using ::platform::FieldTraits;
using ::platform::FieldType;
using ::platform::IsListField;
namespace field_detail = ::platform::field_detail;

}  // namespace platform::scene
