# Runs the qcapack program on a small generated folder: pack, list and
# verify, and the refusals of its command line.
#
#   cmake -DQCAPACK=<program> [-DEMULATOR=<runner>] -DWORK_DIR=<scratch> -P RoundTripTest.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/assets/scenes/menus")
file(WRITE "${WORK_DIR}/assets/scenes/Logos.qscn" "<scene/>")
file(WRITE "${WORK_DIR}/assets/scenes/menus/Main.qscn" "<scene name=\"main\"/>")
file(WRITE "${WORK_DIR}/assets/readme.txt" "hello")
file(WRITE "${WORK_DIR}/assets/empty.txt" "")

# run(<expected exit status> <arguments>...): sets out and err, "\r" removed.
function(run expected)
  execute_process(
    COMMAND ${EMULATOR} "${QCAPACK}" ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE stdout
    ERROR_VARIABLE stderr)
  string(REPLACE "\r" "" stdout "${stdout}")
  string(REPLACE "\r" "" stderr "${stderr}")
  if(NOT status STREQUAL "${expected}")
    message(FATAL_ERROR "qcapack ${ARGN}: exit status ${status}, expected ${expected}\nstdout:\n${stdout}\nstderr:\n${stderr}")
  endif()
  set(out "${stdout}" PARENT_SCOPE)
  set(err "${stderr}" PARENT_SCOPE)
endfunction()

function(expect_contains text part what)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what} lacks \"${part}\":\n${text}")
  endif()
endfunction()

run(0 pack assets game.qca --password s3cret)
expect_contains("${err}" "warning: skipping empty file empty.txt" "pack's warnings")
expect_contains("${out}" "packed 3 entries" "pack's output")

run(0 list game.qca --password s3cret)
set(listing "readme.txt\t5\nscenes/Logos.qscn\t8\nscenes/menus/Main.qscn\t20\n")
if(NOT out STREQUAL listing)
  message(FATAL_ERROR "list printed:\n${out}\nexpected:\n${listing}")
endif()

run(0 verify game.qca --password s3cret)
expect_contains("${out}" "verified 3 entries" "verify's output")

# The password garbles the table when wrong.
run(1 list game.qca --password wrong)

# No password, unknown commands and options, missing archives.
run(2 pack assets other.qca)
expect_contains("${err}" "usage: qcapack pack" "the usage message")
if(EXISTS "${WORK_DIR}/other.qca")
  message(FATAL_ERROR "pack without a password wrote an archive")
endif()
run(2 verify game.qca --password)
run(2 unpack game.qca --password s3cret)
run(2 list game.qca --password s3cret --level 9)
run(2 pack assets --password s3cret)
run(1 verify missing.qca --password s3cret)
run(1 pack no-such-folder x.qca --password s3cret)

# A name the archive cannot hold fails the whole pack (backslashes cannot be
# in Windows file names, so only natively).
if(NOT EMULATOR)
  file(MAKE_DIRECTORY "${WORK_DIR}/bad")
  file(WRITE "${WORK_DIR}/bad/ok.txt" "ok")
  file(WRITE "${WORK_DIR}/bad/back\\slash.txt" "x")
  run(1 pack bad bad.qca --password s3cret)
  expect_contains("${err}" "cannot store the name back\\slash.txt" "pack's errors")
  if(EXISTS "${WORK_DIR}/bad.qca")
    message(FATAL_ERROR "a refused pack left an archive")
  endif()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
