# add_pc_program(<target> DOS_NAME <FILE.COM> HOST_NAME <name> [STACK <bytes>]
#                [REFUSAL_STATUS <status>] [MESSAGES] [NO_COMMAND_LINE] SOURCES ... [LIBRARIES ...])
# Builds one program for the configured target: a .COM image linked at 0x100 with
# the platform's start-up (dos), or a Linux program over the emulated PC (host).
# On a CPU older than the 386 or in too small a memory block the DOS start-up exits
# with REFUSAL_STATUS (255 unless given), saying why first with MESSAGES.
# NO_COMMAND_LINE: the program reads no command line, and its DOS image leaves out
# the start-up's splitting of it (ProgramMain gets argc 0).
function(add_pc_program target)
  cmake_parse_arguments(P "MESSAGES;NO_COMMAND_LINE" "DOS_NAME;HOST_NAME;STACK;REFUSAL_STATUS" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT P_STACK)
    set(P_STACK 4096)
  endif()
  if(NOT DEFINED P_REFUSAL_STATUS)
    set(P_REFUSAL_STATUS 255)
  endif()
  add_executable(${target} ${P_SOURCES})
  target_link_libraries(${target} PRIVATE ${P_LIBRARIES} pc_platform)
  # Tests run the host programs, so they are built first.
  if(NOT TARGET pc_programs)
    add_custom_target(pc_programs)
  endif()
  add_dependencies(pc_programs ${target})
  if(PC_TARGET STREQUAL "dos")
    set_target_properties(${target} PROPERTIES OUTPUT_NAME "${target}" SUFFIX ".elf"
      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set(start pc_start)
    if(P_MESSAGES)
      string(APPEND start _messages)
    endif()
    if(P_NO_COMMAND_LINE)
      string(APPEND start _bare)
    endif()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${start}>)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
      COMMAND objcopy -O binary "$<TARGET_FILE:${target}>" "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${P_DOS_NAME}"
      VERBATIM)
    target_link_options(${target} PRIVATE
      "-Wl,-T,${PC_DOS_LINKER_SCRIPT}" "-Wl,--defsym=__stack_size=${P_STACK}" "-Wl,--defsym=__refusal_status=${P_REFUSAL_STATUS}"
      "-Wl,-Map,${CMAKE_CURRENT_BINARY_DIR}/${target}.map")
    set_target_properties(${target} PROPERTIES LINK_DEPENDS "${PC_DOS_LINKER_SCRIPT}")
  else()
    set_target_properties(${target} PROPERTIES OUTPUT_NAME "${P_HOST_NAME}")
    target_link_libraries(${target} PRIVATE pc_host_main)
  endif()
endfunction()

# Host-only flags: sanitizers for everything the host build makes, so that child
# programs started by tests are checked too.
function(pc_host_flags target)
  if(PC_TARGET STREQUAL "host" AND PC_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# pc_generated_source(<out-var> <file.cpp> COMMAND ... DEPENDS ...): a data file made by a
# generator in tools/ at build time.
function(pc_generated_source var file)
  cmake_parse_arguments(G "" "" "COMMAND;DEPENDS" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${file}")
  add_custom_command(OUTPUT "${out}" COMMAND ${G_COMMAND} "${out}" DEPENDS ${G_DEPENDS}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" VERBATIM)
  set(${var} "${out}" PARENT_SCOPE)
endfunction()
