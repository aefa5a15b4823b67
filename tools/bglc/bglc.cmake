# The scenery compiler and the summary printer. bglc is a build tool: every
# scenery text (.bgltxt) is compiled with it at build time.
# The display-list assembler and walker take the opcode table from ozv_bgl.
add_library(ozv_bglc STATIC ${CMAKE_SOURCE_DIR}/tools/bglc/bglcompile.cpp ${CMAKE_SOURCE_DIR}/tools/bglc/bgllist.cpp)
target_include_directories(ozv_bglc PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(ozv_bglc PRIVATE ${OZV_WARNINGS})
target_link_libraries(ozv_bglc PUBLIC ozv_scenery_frontend ozv_bgl ozv_core)
add_executable(bglc ${CMAKE_SOURCE_DIR}/tools/bglc/bglc.cpp)
target_compile_options(bglc PRIVATE ${OZV_WARNINGS})
target_link_libraries(bglc PRIVATE ozv_bglc)
add_executable(bgldump ${CMAKE_SOURCE_DIR}/tools/bgldump/bgldump.cpp)
target_compile_options(bgldump PRIVATE ${OZV_WARNINGS})
target_link_libraries(bgldump PRIVATE ozv_bglc ozv_scenery_frontend ozv_core)

# ozv_bgl_fixtures(<target> <folder>): compiles every .bgltxt of the folder
# into ${CMAKE_BINARY_DIR}/bgl/<folder>/<name>.bgl and, scrambled where the
# generation has a section table, <name>.scrambled.bgl; <target> depends on
# them and finds the folder as OZV_BGL_FIXTURES.
function(ozv_bgl_fixtures target folder)
  file(GLOB texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.bgltxt)
  set(out_dir ${CMAKE_BINARY_DIR}/bgl/${folder})
  file(MAKE_DIRECTORY ${out_dir})
  set(outputs)
  foreach(t ${texts})
    get_filename_component(n ${t} NAME_WE)
    add_custom_command(OUTPUT ${out_dir}/${n}.bgl ${out_dir}/${n}.scrambled.bgl
                       COMMAND bglc ${t} ${out_dir}/${n}.bgl
                       COMMAND bglc --form scrambled ${t} ${out_dir}/${n}.scrambled.bgl
                       DEPENDS bglc ${t} COMMENT "Compiling scenery ${n}" VERBATIM)
    list(APPEND outputs ${out_dir}/${n}.bgl ${out_dir}/${n}.scrambled.bgl)
  endforeach()
  add_custom_target(${target}_bgl DEPENDS ${outputs})
  add_dependencies(${target} ${target}_bgl)
  target_compile_definitions(${target} PRIVATE OZV_BGL_FIXTURES="${out_dir}")
endfunction()

# The program's own scenery: every text of content/Scenery/<area>/text is
# compiled into that area's scenery folder, where the program (run from
# content/) lists it. The compiled files are not checked in.
file(GLOB OZV_CONTENT_SCENERY_TEXTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/Scenery/*/text/*.bgltxt)
set(OZV_CONTENT_SCENERY)
foreach(t ${OZV_CONTENT_SCENERY_TEXTS})
  get_filename_component(n ${t} NAME_WE)
  get_filename_component(text_dir ${t} DIRECTORY)
  get_filename_component(area_dir ${text_dir} DIRECTORY)
  set(out ${area_dir}/Scenery/${n}.bgl)
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E make_directory ${area_dir}/Scenery
                     COMMAND bglc ${t} ${out} DEPENDS bglc ${t} COMMENT "Compiling content scenery ${n}" VERBATIM)
  list(APPEND OZV_CONTENT_SCENERY ${out})
endforeach()
add_custom_target(ozv_content_scenery ALL DEPENDS ${OZV_CONTENT_SCENERY})
