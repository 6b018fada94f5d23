# One helper registers every test: headless, sanitizers set to fail loudly,
# at most a minute each. The folders a test needs are compiled into it (see
# tests/support), so a test binary also runs directly.
set(ZARVELIN_TEST_ENV
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LANG=C.UTF-8")

# zarvelin_add_test(<name> SOURCES <files...> LIBS <libs...> [LABELS <labels...>])
# Labels: "gui" for tests that show windows, "external" for tests that run
# another program (LibreOffice, Hunspell).
function(zarvelin_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} zarvelin_testsupport Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ZARVELIN_TEST_ENV}" TIMEOUT 60)
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
    add_dependencies(${name} zarvelin_shipped_db zarvelin_program_files)
endfunction()
