# Checks that the signal library includes only the C++ standard library (and the
# C library headers it wraps) and files of its own folders.
# Usage: cmake -DALGO_DIR=<algo folder> -P check_includes.cmake
if(NOT ALGO_DIR)
  message(FATAL_ERROR "ALGO_DIR not set")
endif()

set(STANDARD
  algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes climits
  cmath compare complex concepts cstddef cstdint cstdio cstdlib cstring ctime cwchar deque exception
  functional initializer_list iterator limits list map memory mutex new numbers numeric optional queue random
  ratio set span stdexcept string string_view thread tuple type_traits typeinfo unordered_map unordered_set
  utility variant vector)

file(GLOB_RECURSE SOURCES "${ALGO_DIR}/*.h" "${ALGO_DIR}/*.hpp" "${ALGO_DIR}/*.cpp" "${ALGO_DIR}/*.c")
set(FAUTES "")
foreach(src IN LISTS SOURCES)
  file(STRINGS "${src}" lignes REGEX "^[ \t]*#[ \t]*include")
  foreach(ligne IN LISTS lignes)
    if(ligne MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      list(FIND STANDARD "${CMAKE_MATCH_1}" idx)
      if(idx EQUAL -1)
        string(APPEND FAUTES "${src}: <${CMAKE_MATCH_1}> is not a standard header\n")
      endif()
    elseif(ligne MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(chemin "${CMAKE_MATCH_1}")
      get_filename_component(absolu "${ALGO_DIR}/${chemin}" ABSOLUTE)
      string(FIND "${chemin}" ".." remonte)
      if(NOT remonte EQUAL -1 OR NOT EXISTS "${absolu}")
        string(APPEND FAUTES "${src}: \"${chemin}\" is not a file of the library\n")
      endif()
    else()
      string(APPEND FAUTES "${src}: unreadable include line: ${ligne}\n")
    endif()
  endforeach()
endforeach()

list(LENGTH SOURCES nombre)
if(nombre EQUAL 0)
  message(FATAL_ERROR "no source found under ${ALGO_DIR}")
endif()
if(FAUTES)
  message(FATAL_ERROR "${FAUTES}")
endif()
message(STATUS "${nombre} files checked")
