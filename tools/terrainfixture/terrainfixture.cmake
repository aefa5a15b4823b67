# The terrain fixture library: classification layers and elevation fields
# from text, linked by the terrain tests, benchmarks and fuzz targets.
add_library(ozv_terrainfixture STATIC ${CMAKE_SOURCE_DIR}/tools/terrainfixture/terrainfixture.cpp)
target_include_directories(ozv_terrainfixture PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(ozv_terrainfixture PRIVATE ${OZV_WARNINGS})
target_link_libraries(ozv_terrainfixture PUBLIC ozv_terrain ozv_core)
