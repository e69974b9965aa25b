IN;
SP1;PU0,0;PD8000,0,8000,6000,0,6000,0,0;
PU400,5200;SI0.5,0.8;LBTARVOK example plot
SP2;PA4000,3000;CI1200;CI600;
SP4;PA7400,3000;AA6600,3000,240;
SP3;PA1500,1500;WG300,0,360;
PA5800,800;RR1600,400;
SP4;PU600,600;PD600,4400,2400,4400;PU;
SP5;PE<=?Øo\ÀwÀ{ÀwÀyÀwÀwÀwÀoÀwÀiÀwÀ_ÀwÀUÀwÀIÀwÀýwÀíwÀßwÀÏwÀÁwÀÐwÀÜwÀîwÀúwÀHÀwÀVÀwÀ^ÀwÀjÀwÀpÀwÀvÀwÀzÀwÀ|ÀwÀ~ÀwÀzÀwÀxÀwÀrÀwÀjÀwÀbÀwÀXÀwÀLÀwÀþwÀðwÀâwÀÔwÀÂwÀËwÀÛwÀéwÀùwÀEÀwÀSÀwÀ]ÀwÀeÀwÀoÀwÀuÀwÀyÀwÀ{ÀwÀ{ÀwÀ{ÀwÀwÀwÀsÀwÀiÀwÀcÀwÀWÀwÀMÀwÀ?ÀwÀñwÀãwÀÕwÀÃwÀÊwÀÚwÀèwÀøwÀDÀwÀRÀwÀ\ÀwÀfÀwÀnÀwÀvÀwÀzÀwÀ|ÀwÀ|ÀwÀ|ÀwÀxÀwÀtÀwÀnÀwÀdÀwÀZÀwÀNÀwÀBÀwÀöwÀäwÀØwÀÆwÀÇwÀ×wÀåwÀõwÀAÀwÀOÀwÀ[ÀwÀcÀwÀmÀwÀsÀwÀwÀwÀ{À;
SP1;PU4200,4700;DI1,0;SI0.3,0.45;LBPens 1-5, 0.025 mm units
PU0,0;SP0;
