#!/usr/bin/env bash
# The areas check on a small source tree of its own: each way of writing an include that
# reaches a file it may not (angle brackets, a path relative to the including file, an
# editor header from a panel) is found, and the includes a panel may write are not.
#
#   tests/check_areas_test.sh <the check: scripts/check-areas.sh>
set -euo pipefail
check=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"

mkdir -p app/core/model app/project app/panels/design app/panels/frost libs/base/include/base tests/app
printf 'set(_areas core/model project\n           panels/design panels/frost)\n' > app/CMakeLists.txt
for h in core/model/project.h project/ctl_project.h project/layer_table.h project/module_panels.h \
         project/row_key_map.h panels/design/ctl_aashto_ui.h panels/frost/ctl_ssr_ui.h; do
  echo '#pragma once' > "app/$h"
done
echo '#pragma once' > libs/base/include/base/error.h

# Allowed: the panel's own area, the areas below it, the panels' part of the editor's
# area, a library, Qt.
cat > app/panels/frost/allowed.cpp <<'EOF'
#include "panels/frost/ctl_ssr_ui.h"
#include "ctl_ssr_ui.h"
#include "../../core/model/project.h"
#include <core/model/project.h>
#include "project/module_panels.h"
#include <project/row_key_map.h>
#include "base/error.h"
#include <base/error.h>
#include <QWidget>
#include <vector>
EOF
cat > app/panels/frost/faults.cpp <<'EOF'
#include <project/ctl_project.h>
#include "../design/ctl_aashto_ui.h"
#include "project/layer_table.h"
# include  <panels/design/ctl_aashto_ui.h>
EOF
cat > app/core/model/upwards.cpp <<'EOF'
#include "../../project/module_panels.h"
EOF

set +e
out=$("$check" "$tree")
status=$?
set -e
echo "$out"
fail() {
  echo "check_areas_test: $1" >&2
  exit 1
}
[ "$status" -eq 1 ] || fail "the check ended with $status, not 1"
expect() {
  grep -qF -- "$1" <<< "$out" || fail "not reported: $1"
}
expect 'app/panels/frost/faults.cpp: includes <project/ctl_project.h> (project/ctl_project.h); a panel asks its host'
expect 'app/panels/frost/faults.cpp: includes "../design/ctl_aashto_ui.h" (panels/design/ctl_aashto_ui.h) of panels/design, a panel beside panels/frost'
expect 'app/panels/frost/faults.cpp: includes "project/layer_table.h" (project/layer_table.h); a panel asks its host'
expect 'app/panels/frost/faults.cpp: includes <panels/design/ctl_aashto_ui.h> (panels/design/ctl_aashto_ui.h) of panels/design'
expect 'app/core/model/upwards.cpp: includes "../../project/module_panels.h" (project/module_panels.h) of project, an area above core/model'
expect 'check-areas: 5 fault(s)'
! grep -q 'allowed.cpp' <<< "$out" || fail "an allowed include was reported"
echo "check_areas_test: every form found"
