# Runs glad into an empty folder and compares each file it writes with the committed one.
# Inputs: GLAD, COMMITTED_DIR, WORK_DIR (the folder when the run has no scratch folder).
if(DEFINED ENV{TEST_TMPDIR})
    set(WORK_DIR "$ENV{TEST_TMPDIR}/glad-regenerated")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(OUT_DIR "${WORK_DIR}")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/GenerateGlad.cmake)
foreach(file ${GLAD_FILES})
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${file}"
                            "${COMMITTED_DIR}/${file}"
                    RESULT_VARIABLE different)
    if(different)
        message(FATAL_ERROR "${COMMITTED_DIR}/${file} differs from what glad writes now "
                            "(${WORK_DIR}/${file}); run make glad and commit the result")
    endif()
endforeach()
message(STATUS "glad reproduces the loader in ${COMMITTED_DIR}")
