# One run of the real smeltwise-cli under valgrind's memory checker: an example sheet solved end
# to end (sheet loader, entry rules, optimiser with COIN-OR, assessment, report, workbook). Any
# invalid read or write, use of uninitialised memory or definite leak fails the test.
#
# valgrind cannot run a program built with AddressSanitizer, so the sanitizer build leaves this
# test out: there AddressSanitizer itself watches the same run (cli_run_*). Without valgrind
# installed the test is still registered and fails, saying what to install.
if(SMELTWISE_SANITIZE)
  return()
endif()

find_program(VALGRIND_PROGRAM valgrind)
if(VALGRIND_PROGRAM)
  add_test(NAME valgrind_cli_hc_simn
           COMMAND ${VALGRIND_PROGRAM} --error-exitcode=1 --leak-check=full
                   --errors-for-leak-kinds=definite --show-leak-kinds=definite
                   --track-origins=yes --quiet
                   "--suppressions=${CMAKE_CURRENT_LIST_DIR}/valgrind.supp"
                   $<TARGET_FILE:smeltwise-cli> solve "${CMAKE_SOURCE_DIR}/examples/hc_simn.json"
                   --json --xlsx valgrind_report.xlsx
           WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
else()
  add_test(NAME valgrind_cli_hc_simn
           COMMAND sh -c "echo 'valgrind is not installed: scripts/install-deps.sh test installs it'; exit 1")
endif()
set_tests_properties(valgrind_cli_hc_simn PROPERTIES TIMEOUT 300 LABELS valgrind)
