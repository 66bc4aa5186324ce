/*
 * Hands the whole run to the dialogue.
 */
#include "console/dialogue.h"

// If the dialogue returns, the status is 0.
int main() { halving::RunDialogue(); }
