# Fails when an engine file includes a file of a higher layer (so no rule reaches the views, which
# sit on top), or includes Qt. The order is the one docs/architecture.md explains.
# Usage: cmake -DENGINE_DIR=<src/engine> -P check_layers.cmake

# Lowest first. A folder name stands for every file in it; a file name for a file at the root.
set(MG_LAYERS
  "text random.hpp events.hpp action_result.hpp"
  "state game.hpp action_request.hpp action_request.cpp"
  "map"
  "sim"
  "market"
  "actions"
  "construction"
  "month"
  "views")

if(NOT IS_DIRECTORY "${ENGINE_DIR}")
  message(FATAL_ERROR "ENGINE_DIR is not a folder: ${ENGINE_DIR}")
endif()

# The layer index of an engine path relative to ENGINE_DIR, or -1 when no layer names it.
function(layer_of path out)
  string(FIND "${path}" "/" slash)
  if(slash GREATER -1)
    string(SUBSTRING "${path}" 0 ${slash} key)
  else()
    set(key "${path}")
  endif()
  set(index 0)
  foreach(layer IN LISTS MG_LAYERS)
    string(REPLACE " " ";" members "${layer}")
    foreach(member IN LISTS members)
      if(member STREQUAL key)
        set(${out} ${index} PARENT_SCOPE)
        return()
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE sources RELATIVE "${ENGINE_DIR}" "${ENGINE_DIR}/*.hpp" "${ENGINE_DIR}/*.cpp")
list(SORT sources)
foreach(source IN LISTS sources)
  layer_of("${source}" from)
  if(from EQUAL -1)
    list(APPEND faults "no layer: ${source} (add its folder to the layer order)")
    continue()
  endif()
  file(STRINGS "${ENGINE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${line}")
    set(target "${CMAKE_MATCH_1}")
    if(target MATCHES "^(Q[A-Za-z]*|Qt[A-Za-z]*/.*)$")
      list(APPEND faults "Qt in the engine: ${source} includes ${target}")
      continue()
    endif()
    if(NOT EXISTS "${ENGINE_DIR}/${target}")
      continue()
    endif()
    layer_of("${target}" to)
    if(to GREATER from)
      list(APPEND faults "upward include: ${source} includes ${target}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The engine's includes break the layer order:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "layers: ${count} engine files include only their own layer or lower ones")
