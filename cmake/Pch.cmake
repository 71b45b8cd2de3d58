# The standard and library headers that nearly every platform and game source includes,
# precompiled once per library.
function(sorvane_precompiled_headers target)
  target_precompile_headers(${target} PRIVATE
    <string> <vector> <memory> <functional> <optional> <map> <unordered_map> <algorithm>
    <nlohmann/json.hpp> <fmt/format.h>)
endfunction()
