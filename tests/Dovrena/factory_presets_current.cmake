# The factory presets checked in are what the writer writes now, byte for byte: run the
# writer into a scratch folder and compare every file both ways.
#   cmake -DWRITER=<dovrena-make-factory-presets> -DREFERENCE=<resources/presets/Dovrena>
#         -DSCRATCH=<folder> -P factory_presets_current.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${WRITER} ${SCRATCH} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the writer failed: ${status}")
endif()
file(GLOB written RELATIVE ${SCRATCH} ${SCRATCH}/preset*)
file(GLOB checked RELATIVE ${REFERENCE} ${REFERENCE}/preset*)
if(NOT written STREQUAL checked)
  message(FATAL_ERROR "files differ: written ${written}, checked in ${checked}")
endif()
foreach(f ${written})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${f} ${REFERENCE}/${f} RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${f} is not what the writer writes: run it again into ${REFERENCE}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
