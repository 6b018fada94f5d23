# One helper registers every test: headless, sanitizers set to fail loudly,
# at most a minute each. The folders a test needs are compiled into it (see
# tests/support), so a test binary also runs directly.
set(ZARVELIN_TEST_ENV
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LANG=C.UTF-8")

# zarvelin_add_test(<name> SOURCES <files...> LIBS <libs...> [LABELS <labels...>]
#                   [BOTH_ENGINES] [TIMEOUT <seconds>])
# Labels: "gui" for tests that show windows, "external" for tests that run
# another program (LibreOffice, Hunspell). BOTH_ENGINES registers the test
# twice, as <name> on the table files and <name>_server on the test server
# that scripts/test starts (label "server"); the test uses
# ZARVELIN_TEST_MAIN_BOTH_ENGINES.
function(zarvelin_add_test name)
    cmake_parse_arguments(T "BOTH_ENGINES" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 60)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} zarvelin_testsupport Qt6::Test)
    add_dependencies(${name} zarvelin_shipped_db zarvelin_program_files)
    set(runs ${name})
    if(T_BOTH_ENGINES)
        list(APPEND runs ${name}_server)
    endif()
    foreach(run ${runs})
        set(env ${ZARVELIN_TEST_ENV})
        set(labels ${T_LABELS})
        if(T_BOTH_ENGINES AND run STREQUAL name)
            list(APPEND env "ZARVELIN_TEST_ENGINE=files")
        elseif(T_BOTH_ENGINES)
            list(APPEND env "ZARVELIN_TEST_ENGINE=server")
            list(APPEND labels server)
        endif()
        add_test(NAME ${run} COMMAND ${name})
        set_tests_properties(${run} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
        if(labels)
            set_tests_properties(${run} PROPERTIES LABELS "${labels}")
        endif()
    endforeach()
endfunction()
