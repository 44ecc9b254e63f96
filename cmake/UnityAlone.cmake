# Sources left out of their target's unity batches (VELTROP_UNITY_BUILD): each defines a
# file-local name (a helper in an anonymous namespace, a constant) that another source of
# the same target also defines, so the two cannot share a translation unit. Such a source is
# compiled on its own; the rest of its target still shares batches. A source whose helper an
# earlier source's helper of the same name would take the place of (its own then reported
# unused) is listed too.
# vlt_unity_alone(<folder of the target> <source> ...), paths from the project root.
function(vlt_unity_alone folder)
  foreach(source ${ARGN})
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${source}
      DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

vlt_unity_alone(app app/NestingTableMouse.cpp app/NestingTableParts.cpp)
vlt_unity_alone(canvas canvas/PartTransforms.cpp canvas/ToolButtons.cpp)
vlt_unity_alone(engines/core engines/core/IdenticalParts.cpp engines/core/PartClassification.cpp
  engines/core/RunStatistics.cpp engines/core/StageCompaction.cpp engines/core/StageGeometry.cpp
  engines/core/StageOrientation.cpp engines/core/StarParts.cpp)
vlt_unity_alone(engines/vlt41 engines/vlt41/FreeRegions.cpp engines/vlt41/MatrixCandidates.cpp
  engines/vlt41/PartPartners.cpp engines/vlt41/StageRun.cpp engines/vlt41/TrialScoring.cpp)
vlt_unity_alone(engines/vlt5 engines/vlt5/Engine5Mirror.cpp engines/vlt5/Engine5Pairs.cpp)
vlt_unity_alone(export export/ProfileLayoutDXF.cpp)
vlt_unity_alone(geometry geometry/KerfCheck.cpp geometry/Primitives.cpp geometry/ProfileFaceEnds.cpp
  geometry/ProfileKerf.cpp geometry/ToolPathKerf.cpp)
vlt_unity_alone(import import/NC1TorchConverter.cpp import/Nc1Faces.cpp import/Nc1File.cpp
  import/Nc1Perimeter.cpp import/Nc1Reader.cpp)
vlt_unity_alone(tests/canvas tests/canvas/test_mouse_input.cpp)
vlt_unity_alone(tests/engines tests/engines/test_pocket_analysis.cpp
  tests/engines/test_stage_overlap.cpp)
vlt_unity_alone(tests/geometry tests/geometry/test_kerf_check.cpp
  tests/geometry/test_kerf_check_hashes.cpp tests/geometry/test_kerf_irregular_sheet.cpp
  tests/geometry/test_kerf_offset.cpp tests/geometry/test_kerf_toolpath.cpp
  tests/geometry/test_overlap.cpp tests/geometry/test_overlap_hashes.cpp
  tests/geometry/test_part_box_index.cpp tests/geometry/test_part_tools.cpp
  tests/geometry/test_primitives.cpp)
vlt_unity_alone(tests/import tests/import/test_nc1_perimeter.cpp
  tests/import/test_nc1_profiles.cpp)
vlt_unity_alone(tests/parts tests/parts/test_part_loading.cpp)
vlt_unity_alone(toolpaths toolpaths/ProfileUToolpaths.cpp)
vlt_unity_alone(tests/toolpaths tests/toolpaths/test_profile_u_builder.cpp)
vlt_unity_alone(tests/simulation tests/simulation/test_rotary_translator.cpp
  tests/simulation/test_tube_pipe_export_list.cpp)
