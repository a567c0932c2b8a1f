# Installs the build in BUILD_DIR into a fresh prefix under WORK_DIR, builds the consumer project
# in this directory against it with find_package(Vorlune), and runs the consumer's programs.
# Arguments: BUILD_DIR, WORK_DIR, GENERATOR, C_COMPILER, CXX_COMPILER.
set(prefix "${WORK_DIR}/prefix")
set(consumer_build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
# The installed run paths: none for the component libraries, no empty entry anywhere.
run("${CMAKE_COMMAND}" "-DBUILD_DIR=${prefix}"
    -P "${CMAKE_CURRENT_LIST_DIR}/../component/check_run_paths.cmake")
# The C targets alone, with ICU out of sight.
run("${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}" -B "${consumer_build}-c" -G "${GENERATOR}"
    "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    "-DCMAKE_PREFIX_PATH=${prefix}" -DC_ONLY=ON -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON)
run("${CMAKE_COMMAND}" --build "${consumer_build}-c")
run("${consumer_build}-c/consumer_c_api")
if(NOT output STREQUAL "[One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents]\n")
  message(FATAL_ERROR "consumer_c_api printed:\n${output}")
endif()

run("${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}" -B "${consumer_build}" -G "${GENERATOR}"
    "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    "-DCMAKE_PREFIX_PATH=${prefix}")
run("${CMAKE_COMMAND}" --build "${consumer_build}")

run("${consumer_build}/consumer_cpp")
set(expected "One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents\n Twelve Dollars and Fifty Cents only.\n")
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "consumer_cpp printed:\n${output}\nexpected:\n${expected}")
endif()

set(ENV{VORLUNE_REGISTRY} "${WORK_DIR}/registry")
run("${consumer_build}/consumer_c")
if(NOT output STREQUAL "One Thousand Two Hundred and Thirty Four and Five Tenths\n")
  message(FATAL_ERROR "consumer_c printed:\n${output}")
endif()
if(EXISTS "${WORK_DIR}/registry")
  message(FATAL_ERROR "consumer_c left a registry behind")
endif()

# The installed host registers and calls the installed libraries too. Its run path names the
# configured prefix's library directory, not this one's.
file(GLOB_RECURSE version1 "${prefix}/*/libvorlune.so.1")
get_filename_component(libdir "${version1}" DIRECTORY)
set(ENV{LD_LIBRARY_PATH} "${libdir}")
run("${prefix}/bin/vorlune-host" register "${version1}")
run("${prefix}/bin/vorlune-host" call Vorlune.Tallyspeak fChange 7 --flag=-1)
if(NOT output STREQUAL " Seven Dollars only.\n")
  message(FATAL_ERROR "vorlune-host call printed:\n${output}")
endif()
run("${prefix}/bin/vorlune-host" unregister "${version1}")
