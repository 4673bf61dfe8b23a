# The optional parts of the build (tests, benchmarks, the Android bridge, the browser tests). Each is a cache
# entry AUTO, ON or OFF: AUTO builds the part when everything it needs is found, ON stops the configuration
# naming what is missing, OFF leaves the part out. The rest of the configuration sees ON or OFF only.

function(mv_optional_part var doc)
  set(${var} AUTO CACHE STRING "${doc}: AUTO (when what it needs is found), ON or OFF")
  set_property(CACHE ${var} PROPERTY STRINGS AUTO ON OFF)
endfunction()

# mv_find_tool(MISSING VAR PROGRAM DESCRIPTION): finds PROGRAM into VAR, or appends DESCRIPTION to MISSING.
function(mv_find_tool missing var program description)
  find_program(${var} ${program})
  if(NOT ${var})
    set(${missing} ${${missing}} "${description}" PARENT_SCOPE)
  endif()
endfunction()

# mv_resolve_part(VAR WHAT SETUP [MISSING...]): the part's final ON or OFF, given what it needs and was not
# found; SETUP is the scripts/setup command that installs it.
function(mv_resolve_part var what setup)
  set(missing ${ARGN})
  list(JOIN missing ", " missing_text)
  if("${${var}}" STREQUAL "AUTO")
    if(missing)
      message(STATUS "${what} (${var}): off, not found: ${missing_text}")
      set(${var} OFF PARENT_SCOPE)
    else()
      message(STATUS "${what} (${var}): on")
      set(${var} ON PARENT_SCOPE)
    endif()
  elseif(${var} AND missing)
    message(FATAL_ERROR "${var} is ON, but ${what} cannot be built without: ${missing_text} "
                        "(${setup} installs them; -D${var}=OFF or AUTO builds without it)")
  endif()
endfunction()
