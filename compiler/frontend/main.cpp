/*
 * Passes the command line to RunKurvex and exits with its status.
 */
#include "frontend/run_modes.h"

int main(int argc, char** argv) { return kurvex::RunKurvex(argc, argv); }
