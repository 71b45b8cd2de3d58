# What the layering checks share: reading an order table of a README and finding the line an
# include stands on.

# Reads the table rows "| `name/` | holds | may include |" in the list `rows_var`, lowest first.
# Sets `order` (the names, in order) and for each name `allowed_<name>`: every name listed
# before it when its last cell says "every <noun> above", else the names in backticks of that
# cell (`platform` aside). Appends to `faults` each malformed row, each name listed twice and
# each allowed name not listed before its row, naming `where` (the README).
macro(sorvane_read_layer_table rows_var where noun)
  set(order "")
  foreach(row IN LISTS ${rows_var})
    if(NOT row MATCHES "^\\| `([a-z0-9_]+)/` \\|[^|]*\\|([^|]*)\\|")
      list(APPEND faults "${where}: a ${noun} row without three columns: ${row}")
      continue()
    endif()
    set(_layer "${CMAKE_MATCH_1}")
    set(_cell "${CMAKE_MATCH_2}")
    if(_layer IN_LIST order)
      list(APPEND faults "${where}: ${noun} ${_layer} is listed twice")
    endif()
    if(_cell MATCHES "every ${noun} above")
      set(allowed_${_layer} ${order})
    else()
      string(REGEX MATCHALL "`[a-z0-9_]+`" _names "${_cell}")
      set(allowed_${_layer} "")
      foreach(_name IN LISTS _names)
        string(REPLACE "`" "" _name "${_name}")
        if(_name STREQUAL "platform")
          continue()
        endif()
        if(NOT _name IN_LIST order)
          list(APPEND faults "${where}: ${_layer} may include ${_name}, which is not a ${noun} above it")
        endif()
        list(APPEND allowed_${_layer} ${_name})
      endforeach()
    endif()
    list(APPEND order ${_layer})
  endforeach()
endmacro()

# The line number of the first line of `file` that holds `line`.
function(line_of file line out)
  file(READ "${file}" text)
  string(FIND "${text}" "${line}" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks n)
  math(EXPR n "${n} + 1")
  set(${out} ${n} PARENT_SCOPE)
endfunction()
