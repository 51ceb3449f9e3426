# qv_library(<name> SOURCES ... [DEPS ...])
#   A static library of one folder under src/. Its headers are included by
#   their bare names ("Variant.h"), so the folder itself is the include root.
function(qv_library name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                                              ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS)
endfunction()

# qv_test(<folder> SOURCES ... [DEPS ...])
#   One GoogleTest executable per test folder, each test registered with
#   CTest under the folder's label.
function(qv_test folder)
    cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
    set(exe test_${folder})
    add_executable(${exe} ${A_SOURCES})
    target_link_libraries(${exe} PRIVATE qv_testmain ${A_DEPS})
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 120)
    endif()
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${QV_TEST_TIMEOUT_FACTOR}")
    if(QV_SANITIZE MATCHES "address")
        # LeakSanitizer's tracer may crash at exit after a clean run.
        set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/lsan-rerun)
    endif()
    gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        # Listing the tests of a sanitizer build takes seconds on a loaded machine.
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        PROPERTIES LABELS ${folder} TIMEOUT ${A_TIMEOUT}
        TEST_PREFIX "${folder}.")
endfunction()
