// Included first into every reader source: host services are compile errors there, so the reader can only
// reach the PC through platform/.
#pragma once
#pragma GCC poison fopen fclose fread fwrite printf fprintf puts malloc calloc realloc free getenv exit
#pragma GCC poison abort time clock system SDL_Init
