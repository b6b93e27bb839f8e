# shellcheck shell=bash
# Sourced by scripts/example.sh and scripts/package.sh, from the repository's root.
# compile_example KURVEX FOLDER: copies the example track with its tuning and configuration
# files, side files and trackside objects (.3do files and the .DAT archive) into FOLDER and runs
# "KURVEX -t example" there, its log in FOLDER/output.txt; stops the script, showing the log,
# unless it ends with status 0 and writes example.N3D.
compile_example() {
  local kurvex=$1 folder=$2 status=0
  mkdir -p "$folder"
  cp examples/example.* examples/*.3do examples/kurvex.cfg "$folder"/
  (cd "$folder" && "$kurvex" -t example >output.txt) || status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$folder/example.N3D" ]; then
    cat "$folder/output.txt"
    echo "$kurvex -t example ended with status $status, expected 0 and example.N3D"
    exit 1
  fi
}
