# The model's test classes as a library, shared by the model tests, the
# fuzz targets and the benchmarks (each includes this file).
if(NOT TARGET qv_model_klasy_testowe)
    add_library(qv_model_klasy_testowe STATIC
        ${CMAKE_CURRENT_LIST_DIR}/KlasyForm.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ObiektyTestowe.cpp)
    target_include_directories(qv_model_klasy_testowe PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(qv_model_klasy_testowe PUBLIC qv_model)
endif()
