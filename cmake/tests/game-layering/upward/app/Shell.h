#pragma once

#include "base/Leaf.h"
