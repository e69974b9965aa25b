/* The application side of the host's programming interface: types, codes
   and ads_* operations as the applications use them. Every call goes to the
   host over the channel and waits for its answer. */
#ifndef ADS_H
#define ADS_H

#ifdef __cplusplus
extern "C" {
#endif

typedef double ads_real;
typedef ads_real ads_point[3];

/* Request codes the host sends through ads_link. */
#define RQXLOAD 100
#define RQXUNLD 101
#define RQSUBR 102
/* Host notices that applications answer with RSRSLT and otherwise ignore. */
#define RQSAVE 103
#define RQEND 104
#define RQQUIT 105

/* Reply statuses an application passes to ads_link. */
#define RSRSLT 1
#define RSERR 3

/* Results. */
#define RTNORM 5100
#define RTERROR (-5001)
#define RTCAN (-5002)

/* Value types of result buffers and of ads_command / ads_buildlist lists. */
#define RTNONE 5000
#define RTREAL 5001
#define RTPOINT 5002
#define RTSHORT 5003
#define RTANG 5004
#define RTSTR 5005
#define RTLONG 5010
#define RT3DPOINT 5009
#define RTDXF0 5020

/* Dialog end statuses. */
#define DLGCANCEL 0
#define DLGOK 1
#define DLGSTATUS 2

union ads_u_val {
    ads_real rreal;
    ads_real rpoint[3];
    short rint;
    char *rstring;
    long rlong;
};

/* A result buffer; lists are chained through rbnext. String values are
   allocated with malloc and released with the list by ads_relrb. */
struct resbuf {
    struct resbuf *rbnext;
    short restype;
    union ads_u_val resval;
};

typedef void *ads_hdlg;

/* What a tile action receives. */
typedef struct {
    ads_hdlg dialog; /* the running dialog */
    char *tile;      /* key of the tile acted on */
    char *value;     /* the tile's value as text */
    void *client_data;
    int reason; /* 1 selected, 2 lost focus, 3 slider dragged, 4 double click */
    long x, y;
} ads_callback_packet;

typedef void (*CLIENTFUNC)(ads_callback_packet *cpkt);
#define NULLCB ((CLIENTFUNC)0)

/* Linking with the host. */
int ads_init(int argc, char *argv[]);
int ads_link(int cbc);

/* Commands the application offers. */
int ads_defun(const char *sname, short funcno);
int ads_regfunc(int (*fhdl)(void), int fcode);
int ads_undef(const char *sname, short funcno);
int ads_getfuncode(void);
int ads_retvoid(void);

/* Host commands: pairs of type code and value, ended by RTNONE. */
int ads_command(int rtype, ...);

/* Entity lists: type code and value pairs (group codes for entities), ended
   by 0; a group's value follows its code: 1-9 a string, 10-18 a point,
   38-59 a real, 60-79 and 370-379 an int, 90-99 a long. The list is the
   caller's to release with ads_relrb. */
struct resbuf *ads_buildlist(int rtype, ...);
int ads_entmake(const struct resbuf *ent);
int ads_relrb(struct resbuf *rb);

/* The layer table and geometry. */
struct resbuf *ads_tblsearch(const char *tblname, const char *sym, int setnext);
ads_real ads_distance(const ads_point pt1, const ads_point pt2);

/* System variables; a string value in result is the caller's to free(). */
int ads_getvar(const char *sym, struct resbuf *result);
int ads_setvar(const char *sym, const struct resbuf *val);

/* Application variables: sets the host's variable sname (case-insensitive)
   to the list value of strings (RTSTR), integers (RTSHORT, RTLONG) and
   reals (RTREAL); NULL, the empty list, removes it. The host keeps them
   with the drawing, lists them in its dump and saves none of them. */
int ads_putsym(const char *sname, struct resbuf *value);

/* Files. ads_findfile writes at most ADS_MAX_PATH - 1 characters; the path
   ads_getfiled returns in result is the caller's to free(). */
#define ADS_MAX_PATH 512
int ads_findfile(const char *fname, char *result);
int ads_getfiled(const char *title, const char *defawlt, const char *ext, int flags, struct resbuf *result);

/* User input. ads_getstring stores at most ADS_MAX_STRING characters. */
#define ADS_MAX_STRING 132
int ads_getstring(int cronly, const char *prompt, char *result);
int ads_getint(const char *prompt, int *result);
int ads_getpoint(const ads_point pt, const char *prompt, ads_point result);

/* Output on the host's command line and in its alert box. */
int ads_printf(const char *format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;
int ads_prompt(const char *str);
int ads_alert(const char *str);
void ads_fail(const char *str);

/* DCL dialogs. */
int ads_load_dialog(const char *dclfile, int *dcl_id);
int ads_unload_dialog(int dcl_id);
int ads_new_dialog(const char *dlgname, int dcl_id, CLIENTFUNC def_callback, ads_hdlg *hdlg);
int ads_start_dialog(ads_hdlg hdlg, int *status);
int ads_done_dialog(ads_hdlg hdlg, int status);
int ads_action_tile(ads_hdlg hdlg, const char *key, CLIENTFUNC tilefunc);
int ads_set_tile(ads_hdlg hdlg, const char *key, const char *value);
int ads_get_tile(ads_hdlg hdlg, const char *key, char *value, int maxlen);

#ifdef __cplusplus
}
#endif

#endif
