# quarvin_header_check(<layer target>)
# Every header of the layer's folder compiles on its own, included twice (its guard holds),
# in a one-line source that sees only what the layer's declared links give it: an object
# library <target>_headers linked with the layer alone, built with the tests. Compiled
# without optimisation or debug information: the headers are parsed, nothing runs.
function(quarvin_header_check target)
  if(QUARVIN_SANITIZE OR QUARVIN_TSAN)
    return()  # the same headers as the plain build's: nothing to add
  endif()
  get_target_property(folder ${target} QUARVIN_LAYER_FOLDER)
  if(NOT folder)
    message(FATAL_ERROR "quarvin_header_check(${target}): not a layer with a folder (quarvin_layer)")
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.hpp)
  if(NOT headers)
    message(FATAL_ERROR "quarvin_header_check(${target}): no header in ${folder}")
  endif()
  set(sources "")
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER "${header}" name)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n#include \"${header}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(${target}_headers OBJECT ${sources})
  target_link_libraries(${target}_headers PRIVATE ${target})
  target_compile_options(${target}_headers PRIVATE -O0 -g0)
endfunction()
