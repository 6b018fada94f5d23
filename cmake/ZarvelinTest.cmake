# One helper registers every test: headless, sanitizers set to fail loudly,
# and the pristine shipped tables and source folder known to the test.
set(ZARVELIN_TEST_ENV
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "ZARVELIN_SHIPPED_DB=${ZARVELIN_SHIPPED_DB_DIR}"
    "ZARVELIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "ZARVELIN_PROGRAM_DIR=${ZARVELIN_PROGRAM_DIR}"
    "LANG=C.UTF-8")

# zarvelin_add_test(<name> SOURCES <files...> LIBS <libs...> [LABELS <labels...>])
function(zarvelin_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} zarvelin_testsupport Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ZARVELIN_TEST_ENV}" TIMEOUT 600)
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
    add_dependencies(${name} zarvelin_shipped_db zarvelin_program_files)
endfunction()
