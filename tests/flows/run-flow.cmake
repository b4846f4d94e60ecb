cmake_policy(SET CMP0054 NEW)
cmake_policy(SET CMP0057 NEW)
# Runs one flow script through the headless program in a fresh data directory.
# Header lines of the script steer it:
#   # host: fixtures            run the fixture host (zembrala plus the test components)
#   # assets: tests/flows/assets   asset tree, relative to the source root
#   # args: --start-utc 2026-01-01T00:00:00Z
#   # ads: tests/flows/ads/x.json  simulated ad network configuration, relative to the source root
#   # expect-exit: 1            the status the run must end with (default 0)
#   # expect-stderr: TEXT       text standard error must contain (may repeat)
#   # expect-stdout: TEXT       text standard output must contain (may repeat)
#   # then: NAME.zbt             after this run, run that script (same folder) with the same data
#                               directory, assets and args: the program restarted (may repeat)
#   # prefs: KEY int|float|string VALUE
#                               write this into the progress store before the launch, as an
#                               earlier run would have (may repeat); `# prefs: Consent int 1` is
#                               a returning player who has answered the consent dialog
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${SCRIPT} header REGEX "^# (host|assets|args|ads|expect-exit|expect-stderr|expect-stdout|then|prefs): ")

set(program ${ZEMBRALA})
set(assets "")
set(args "")
set(want_exit 0)
set(want_err "")
set(want_out "")
set(then_scripts "")
set(prefs_script "")
foreach(line IN LISTS header)
  string(REGEX REPLACE "^# ([a-z-]+): (.*)$" "\\1" key "${line}")
  string(REGEX REPLACE "^# ([a-z-]+): (.*)$" "\\2" value "${line}")
  if(key STREQUAL "host" AND value STREQUAL "fixtures")
    set(program ${FIXTURE_HOST})
  elseif(key STREQUAL "assets")
    set(assets --assets ${SOURCE}/${value})
  elseif(key STREQUAL "ads")
    list(APPEND args --ads ${SOURCE}/${value})
  elseif(key STREQUAL "args")
    separate_arguments(extra UNIX_COMMAND "${value}")
    list(APPEND args ${extra})
  elseif(key STREQUAL "expect-exit")
    set(want_exit ${value})
  elseif(key STREQUAL "expect-stderr")
    list(APPEND want_err "${value}")
  elseif(key STREQUAL "expect-stdout")
    list(APPEND want_out "${value}")
  elseif(key STREQUAL "prefs")
    string(APPEND prefs_script "set-pref ${value}\n")
  elseif(key STREQUAL "then")
    get_filename_component(dir ${SCRIPT} DIRECTORY)
    list(APPEND then_scripts "${dir}/${value}")
  endif()
endforeach()

if(NOT prefs_script STREQUAL "")
  # An earlier run of the same program writes them, through the store's own code.
  file(WRITE ${WORK}/prefs.zbs "${prefs_script}quit\n")
  execute_process(
    COMMAND ${program} --headless --data-dir ${WORK}/data ${assets} --script ${WORK}/prefs.zbs
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "writing the # prefs: lines failed with status ${rc}\n--- stderr ---\n${err}")
  endif()
endif()

execute_process(
  COMMAND ${program} --headless --data-dir ${WORK}/data ${assets} --script ${SCRIPT} ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL want_exit)
  message(FATAL_ERROR "exit status ${rc}, expected ${want_exit}\n--- stderr ---\n${err}")
endif()
foreach(text IN LISTS want_err)
  string(FIND "${err}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard error lacks \"${text}\"\n--- stderr ---\n${err}")
  endif()
endforeach()
foreach(text IN LISTS want_out)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard output lacks \"${text}\"\n--- stdout ---\n${out}")
  endif()
endforeach()

foreach(next IN LISTS then_scripts)
  execute_process(
    COMMAND ${program} --headless --data-dir ${WORK}/data ${assets} --script ${next} ${args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "after the restart, ${next} ended with status ${rc}\n--- stderr ---\n${err}")
  endif()
endforeach()
