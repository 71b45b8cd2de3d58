#pragma once

#include "platform/core/Value.h"
#include "app/Shell.h"
