# The Qt renderer's half: the same worksheet built and shown through Qt Widgets.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
quillor_add_bench(NAME bench_forms_qt SOURCES forms_qt_bench.cpp LIBS ui_qt Qt6::Widgets)
