# Runs one test with HOME set to a fresh, empty folder and the XDG folders unset (so they fall under it),
# then fails when the test left anything there: no test may write into the user's home.
#   cmake -DTEST=<executable> -DHOME_DIR=<folder> -P FreshHome.cmake
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME --unset=XDG_STATE_HOME
            --unset=XDG_CACHE_HOME "HOME=${HOME_DIR}" "${TEST}"
    RESULT_VARIABLE code)
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${HOME_DIR}" "${HOME_DIR}/*")
if(left)
    list(JOIN left "\n  " files)
    message(FATAL_ERROR "the test wrote into its home folder ${HOME_DIR}:\n  ${files}")
endif()
file(REMOVE_RECURSE "${HOME_DIR}")
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the test failed (${code})")
endif()
