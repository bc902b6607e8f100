# Runs of the real smeltwise-cli binary: both example sheets with --json (solved by the LP), the
# duplex plan of the two, a sheet that an entry rule stops, a CSV export (also to standard
# output), --help, --version, standard output that cannot be written, a price sweep, and the
# diagnostics kept in the log unless --verbose.
#
# Included by tests/CMakeLists.txt, this file registers the tests. Each test runs this same file
# as a script (cmake -P) that starts the program and checks its exit code and its output
# together; add_test's PASS_REGULAR_EXPRESSION alone would ignore the exit code.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode. Given: CLI (the program), SOURCE_DIR, WORKDIR, CHECK (which run), VERSION.
  set(_expected_code 0)
  if(CHECK STREQUAL "hc_femn" OR CHECK STREQUAL "hc_simn")
    set(_args solve "${SOURCE_DIR}/examples/${CHECK}.json" --json)
  elseif(CHECK STREQUAL "duplex")
    set(_args duplex "${SOURCE_DIR}/examples/hc_femn.json" "${SOURCE_DIR}/examples/hc_simn.json"
              --json)
  elseif(CHECK STREQUAL "entry_rule")
    file(WRITE "${WORKDIR}/mn_80.json" "{\"targets\": {\"Mn %\": \"80\"}}\n")
    set(_args solve mn_80.json --json)
    set(_expected_code 2)
  elseif(CHECK STREQUAL "verbose")
    set(_args solve "${SOURCE_DIR}/examples/hc_femn.json" --verbose)
  elseif(CHECK STREQUAL "csv")
    file(REMOVE "${WORKDIR}/report.csv")
    set(_args solve "${SOURCE_DIR}/examples/hc_simn.json" --csv report.csv)
  elseif(CHECK STREQUAL "csv_stdout")
    # The report to the file the shell opened as standard output: it goes in beside the readable
    # report, where replacing the file had hidden all that followed it.
    execute_process(COMMAND sh -c "\"$0\" solve \"$1\" --csv /dev/stdout > out.txt" "${CLI}"
                            "${SOURCE_DIR}/examples/hc_simn.json"
                    WORKING_DIRECTORY "${WORKDIR}" RESULT_VARIABLE _code ERROR_VARIABLE _err)
    file(READ "${WORKDIR}/out.txt" _out HEX)
    string(HEX "METAL COMPOSITION\r\nElement,Target %,Achieved %\r\n" _csv_hex)
    string(HEX "Calculated Material Balance" _report_hex)
    string(HEX "Saved: Report exported successfully! (/dev/stdout)" _saved_hex)
    string(FIND "${_out}" "${_csv_hex}" _csv_at)
    string(FIND "${_out}" "${_report_hex}" _report_at)
    string(FIND "${_out}" "${_saved_hex}" _saved_at)
    if(NOT _code STREQUAL "0" OR NOT _csv_at EQUAL 0 OR _report_at LESS 0 OR _saved_at LESS 0)
      file(READ "${WORKDIR}/out.txt" _text)
      message(FATAL_ERROR "exit code ${_code}; out.txt:\n${_text}\nstderr:\n${_err}")
    endif()
    return()
  elseif(CHECK STREQUAL "stdout_pipe")
    # A reader that is gone before the first byte: the fifo "go" holds the program back until
    # the reading end of its pipe is closed. The signal that would end it is no answer.
    file(REMOVE "${WORKDIR}/go" "${WORKDIR}/code")
    execute_process(
      COMMAND sh -c "mkfifo go && { read x < go; \"$0\" solve \"$1\"; echo $? > code; } | { exec 0<&-; echo > go; }"
              "${CLI}" "${SOURCE_DIR}/examples/hc_femn.json"
      WORKING_DIRECTORY "${WORKDIR}" ERROR_VARIABLE _err)
    file(READ "${WORKDIR}/code" _code)
    string(STRIP "${_code}" _code)
    if(NOT _code STREQUAL "74"
       OR NOT _err MATCHES "smeltwise-cli: cannot write to standard output: Broken pipe\n$")
      message(FATAL_ERROR "exit code ${_code}, expected 74 and the message\nstderr:\n${_err}")
    endif()
    return()
  elseif(CHECK STREQUAL "sweep")
    set(_args sweep "${SOURCE_DIR}/examples/hc_femn.json" --price "Volta Coast siliceous ore"
              --from 0 --to 400 --json)
  elseif(CHECK STREQUAL "help")
    set(_args --help)
  elseif(CHECK STREQUAL "version")
    set(_args --version)
  elseif(CHECK STREQUAL "stdout_full" OR CHECK STREQUAL "stdout_closed")
    # Standard output that cannot be written: reported on stderr, and no success.
    if(CHECK STREQUAL "stdout_full")
      execute_process(COMMAND "${CLI}" solve "${SOURCE_DIR}/examples/hc_femn.json"
                      WORKING_DIRECTORY "${WORKDIR}" OUTPUT_FILE /dev/full
                      RESULT_VARIABLE _code ERROR_VARIABLE _err)
      set(_reason ": No space left on device")
    else()
      execute_process(COMMAND sh -c "exec \"$0\" solve \"$1\" >&-" "${CLI}"
                              "${SOURCE_DIR}/examples/hc_femn.json"
                      WORKING_DIRECTORY "${WORKDIR}"
                      RESULT_VARIABLE _code ERROR_VARIABLE _err)
      set(_reason "")
    endif()
    if(NOT _code STREQUAL "74"
       OR NOT _err MATCHES "smeltwise-cli: cannot write to standard output${_reason}\n$")
      message(FATAL_ERROR "exit code ${_code}, expected 74 and the message\nstderr:\n${_err}")
    endif()
    # The closed output's slot must not have been taken by the log file.
    get_filename_component(_cli_dir "${CLI}" DIRECTORY)
    if(EXISTS "${_cli_dir}/varkel_calculator.log")
      file(READ "${_cli_dir}/varkel_calculator.log" _log)
      if(_log MATCHES "Metal Composition")
        message(FATAL_ERROR "the report went into the log file")
      endif()
    endif()
    return()
  else()
    message(FATAL_ERROR "unknown check '${CHECK}'")
  endif()

  execute_process(COMMAND "${CLI}" ${_args}
                  WORKING_DIRECTORY "${WORKDIR}"
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _code STREQUAL "${_expected_code}")
    message(FATAL_ERROR "exit code ${_code}, expected ${_expected_code}\n"
                        "stdout:\n${_out}\nstderr:\n${_err}")
  endif()

  # A solve that finds its charge prints the report and nothing else: the diagnostics went to the
  # log file, and only --verbose prints them.
  if(CHECK MATCHES "^(hc_femn|hc_simn|csv)$" AND NOT _err STREQUAL "")
    message(FATAL_ERROR "unexpected stderr:\n${_err}")
  endif()
  if(CHECK STREQUAL "hc_femn" OR CHECK STREQUAL "verbose")
    get_filename_component(_cli_dir "${CLI}" DIRECTORY)
    file(READ "${_cli_dir}/varkel_calculator.log" _log)
    if(NOT _log MATCHES " - INFO - === OPTIMIZATION START ===\n")
      message(FATAL_ERROR "the optimiser's console lines are not in the log file")
    endif()
  endif()

  # A JSON run must leave exactly its document on stdout; string(JSON) refuses anything else.
  macro(_json_field _var _key)
    string(JSON ${_var} ERROR_VARIABLE _json_error GET "${_out}" ${_key})
    if(_json_error)
      message(FATAL_ERROR "stdout is not the expected JSON document (${_json_error}):\n${_out}")
    endif()
  endmacro()

  if(CHECK STREQUAL "hc_femn" OR CHECK STREQUAL "hc_simn")
    _json_field(_status status)
    _json_field(_backend backend)
    _json_field(_lines lines)
    if(NOT _status STREQUAL "ok" OR NOT _backend STREQUAL "CBC")
      message(FATAL_ERROR "status '${_status}', backend '${_backend}'; expected ok and CBC")
    endif()
  elseif(CHECK STREQUAL "duplex")
    _json_field(_status status)
    _json_field(_given share_given)
    string(JSON _slag_mt ERROR_VARIABLE _json_error GET "${_out}" slag_to_simn mt)
    if(NOT _status STREQUAL "ok" OR NOT _given STREQUAL "OFF" OR NOT _slag_mt GREATER 0)
      message(FATAL_ERROR "unexpected duplex document:\n${_out}")
    endif()
  elseif(CHECK STREQUAL "entry_rule")
    _json_field(_status status)
    _json_field(_title title)
    _json_field(_message message)
    if(NOT _status STREQUAL "error" OR NOT _title STREQUAL "Validation Error"
       OR NOT _message STREQUAL "Please Enter Mn between 64 to 76")
      message(FATAL_ERROR "unexpected failure document:\n${_out}")
    endif()
  elseif(CHECK STREQUAL "csv")
    if(NOT _out MATCHES "Calculated Material Balance")
      message(FATAL_ERROR "no material balance in the report:\n${_out}")
    endif()
    if(NOT EXISTS "${WORKDIR}/report.csv")
      message(FATAL_ERROR "report.csv was not written")
    endif()
    # Compared as bytes: file(READ) as text would drop the CRs of the CRLF line ends.
    file(READ "${WORKDIR}/report.csv" _csv_hex HEX)
    string(HEX "METAL COMPOSITION\r\nElement,Target %,Achieved %\r\nMn,62.000," _head_hex)
    string(FIND "${_csv_hex}" "${_head_hex}" _at)
    if(NOT _at EQUAL 0)
      file(READ "${WORKDIR}/report.csv" _csv)
      message(FATAL_ERROR "unexpected report.csv:\n${_csv}")
    endif()
  elseif(CHECK STREQUAL "verbose")
    if(NOT _out MATCHES "Calculated Material Balance"
       OR NOT _err MATCHES "(^|\n)=== OPTIMIZATION START ===\n"
       OR NOT _err MATCHES "[0-9],[0-9][0-9][0-9] - INFO - Starting calculation process\n")
      message(FATAL_ERROR "--verbose: no console lines or records on stderr:\n${_err}")
    endif()
  elseif(CHECK STREQUAL "sweep")
    # The pieces run from 0 to 400 without a gap between them.
    _json_field(_status status)
    _json_field(_pieces pieces)
    string(JSON _count LENGTH "${_out}" pieces)
    string(JSON _first GET "${_out}" pieces 0 from)
    math(EXPR _last "${_count} - 1")
    string(JSON _end GET "${_out}" pieces ${_last} to)
    string(JSON _gaps LENGTH "${_out}" gaps)
    if(NOT _status STREQUAL "ok" OR _count LESS 2 OR NOT _first EQUAL 0 OR NOT _end EQUAL 400
       OR NOT _gaps EQUAL 0)
      message(FATAL_ERROR "unexpected sweep document:\n${_out}")
    endif()
  elseif(CHECK STREQUAL "help")
    if(NOT _out MATCHES "^usage: smeltwise-cli solve SHEET.json" OR NOT _out MATCHES "Exit codes")
      message(FATAL_ERROR "unexpected help text:\n${_out}")
    endif()
  elseif(CHECK STREQUAL "version")
    if(NOT _out STREQUAL "smeltwise-cli ${VERSION}\n")
      message(FATAL_ERROR "unexpected version line:\n${_out}")
    endif()
  endif()
  return()
endif()

# Configure mode: one test per check, each in its own working folder under the build tree.
foreach(_check hc_femn hc_simn duplex entry_rule csv csv_stdout help version stdout_full stdout_closed
               stdout_pipe sweep verbose)
  set(_workdir "${CMAKE_CURRENT_BINARY_DIR}/cli_runs/${_check}")
  file(MAKE_DIRECTORY "${_workdir}")
  add_test(NAME cli_run_${_check}
           COMMAND ${CMAKE_COMMAND}
                   "-DCLI=$<TARGET_FILE:smeltwise-cli>"
                   "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}"
                   "-DWORKDIR=${_workdir}"
                   "-DCHECK=${_check}"
                   "-DVERSION=${PROJECT_VERSION}"
                   -P "${CMAKE_CURRENT_LIST_FILE}"
           WORKING_DIRECTORY "${_workdir}")
  set_tests_properties(cli_run_${_check} PROPERTIES TIMEOUT 120 LABELS cli_run)
endforeach()
