# Sounds and fonts: mv_synth (the synthesiser and level meter), the generator that renders, speaks and
# encodes every sound and copies the fonts into ${MV_ASSET_DIR}, and the checks on what it built.
set(MV_SOUNDS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/sounds)
get_filename_component(MV_SOUNDS_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)

add_library(mv_synth_core STATIC ${MV_SOUNDS_DIR}/Instruments.cpp ${MV_SOUNDS_DIR}/LoudnessMeter.cpp
            ${MV_SOUNDS_DIR}/Renderer.cpp ${MV_SOUNDS_DIR}/Reverb.cpp ${MV_SOUNDS_DIR}/Score.cpp
            ${MV_SOUNDS_DIR}/Wave.cpp)
# Optimised in every configuration: it renders minutes of audio during the build.
target_compile_options(mv_synth_core PRIVATE ${MV_WARNINGS} -O2)
add_executable(mv_synth ${MV_SOUNDS_DIR}/main.cpp)
target_compile_options(mv_synth PRIVATE ${MV_WARNINGS})
target_link_libraries(mv_synth PRIVATE mv_synth_core)

set(MV_SOUNDS_STAMP ${CMAKE_CURRENT_BINARY_DIR}/sounds.stamp)
# Every file as an output too, so that a deleted one is built again.
execute_process(COMMAND ${MV_PYTHON} ${MV_SOUNDS_DIR}/build_sounds.py --list OUTPUT_VARIABLE MV_SOUND_FILES
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MV_SOUNDS_ROOT}/assets/sounds.py)
list(TRANSFORM MV_SOUND_FILES PREPEND ${MV_ASSET_DIR}/)
add_custom_command(
  OUTPUT ${MV_SOUNDS_STAMP} ${MV_SOUND_FILES}
  COMMAND ${MV_PYTHON} ${MV_SOUNDS_DIR}/build_sounds.py --synth $<TARGET_FILE:mv_synth> --assets ${MV_ASSET_DIR}
          --work ${CMAKE_CURRENT_BINARY_DIR}/sounds --stamp ${MV_SOUNDS_STAMP}
  DEPENDS mv_synth ${MV_SOUNDS_DIR}/build_sounds.py ${MV_SOUNDS_DIR}/sequencer.py ${MV_SOUNDS_DIR}/measure.py
          ${MV_SOUNDS_ROOT}/assets/sounds.py ${MV_SOUNDS_ROOT}/assets/music.py
          ${MV_SOUNDS_ROOT}/assets/effects.py
  COMMENT "Rendering, speaking and encoding the sounds; copying the fonts"
  VERBATIM)
list(APPEND MV_ASSET_OUTPUTS ${MV_SOUNDS_STAMP})

if(MV_BUILD_TESTS)
  add_test(NAME sounds_check
           COMMAND ${MV_PYTHON} ${MV_SOUNDS_DIR}/check_sounds.py --synth $<TARGET_FILE:mv_synth>
                   --assets ${MV_ASSET_DIR} --work ${CMAKE_CURRENT_BINARY_DIR}/sounds_check)
  add_test(NAME sounds_lint
           COMMAND ${MV_PYTHON} ${MV_SOUNDS_DIR}/lint_sounds.py --assets ${MV_ASSET_DIR}
                   --sources ${MV_SOUNDS_ROOT}/Classes ${MV_SOUNDS_ROOT}/jni ${MV_SOUNDS_ROOT}/src)
  # Builds everything a second time from the same inputs and compares every file's digest with the build's.
  add_test(NAME sounds_deterministic
           COMMAND ${MV_PYTHON} ${MV_SOUNDS_DIR}/build_sounds.py --synth $<TARGET_FILE:mv_synth>
                   --assets ${CMAKE_CURRENT_BINARY_DIR}/sounds_again/assets
                   --work ${CMAKE_CURRENT_BINARY_DIR}/sounds_again/work
                   --stamp ${CMAKE_CURRENT_BINARY_DIR}/sounds_again/sounds.stamp --expect ${MV_SOUNDS_STAMP})
  set_tests_properties(sounds_check sounds_lint sounds_deterministic PROPERTIES LABELS assets)
endif()
