/*
 * Puts the program's global words back to fixed starting values, so that a test does not see what
 * an earlier one left behind. The work is a long run of plain assignments, with array clears and
 * calls to the clearing functions of modules among them. The full reset ends by calling the
 * smaller solution-cycle reset, which can also be called alone, and some words are set in both.
 * The two setters at the end write non-zero codes and markers; the full reset does not call them
 * itself, so a test that needs them calls them after it.
 */
#include "support/global_state.hpp"

#include <algorithm>

#include "assembly/assembly_words.hpp"
#include "assembly/cell_gradients.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/grid_directions.hpp"
#include "assembly/slab_step.hpp"
#include "assembly/velocity_differences.hpp"
#include "bfc/body_fitted_storage.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/grid_generation.hpp"
#include "bfc/library_entry.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/constant_tables.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "util/files/file_opening.hpp"
#include "control/env/file_references.hpp"
#include "control/env/settings_files.hpp"
#include "control/env/tool_locations.hpp"
#include "control/env/trace.hpp"
#include "control/main_loop_words.hpp"
#include "control/main_program.hpp"
#include "control/not_built.hpp"
#include "control/print_control.hpp"
#include "control/run_defaults.hpp"
#include "control/run_driver.hpp"
#include "control/setup_switches.hpp"
#include "control/solution_cycle_entries.hpp"
#include "util/messages/startup_trace.hpp"
#include "util/messages/stop.hpp"
#include "control/version.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_tables.hpp"
#include "models/multi_fluid/multi_fluid_words.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "util/fieldfn/second_order_weights.hpp"
#include "models/radiation/luxomere_walls.hpp"
#include "models/radiation/radiation_words.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/multiblock_storage.hpp"
#include "multiblock/unstructured_models.hpp"
#include "objects/moving_blockages.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_plates.hpp"
#include "objects/object_setup.hpp"
#include "objects/object_tables.hpp"
#include "platform/recio/recio.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/property_startup.hpp"
#include "control/auxiliary_indices.hpp"
#include "models/two_phase/interphase_coupling.hpp"
#include "models/two_phase/interphase_forces.hpp"
#include "models/two_phase/liquid_height.hpp"
#include "models/two_phase/lift_force.hpp"
#include "models/two_phase/virtual_mass.hpp"
#include "props/turbulence_constants.hpp"
#include "props/velocity_stores.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/convergence_controller.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/input/residual_restart.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "solvers/solver_state.hpp"
#include "solvers/variable_groups.hpp"
#include "talpex/library.hpp"
#include "talpex/print_threshold.hpp"
#include "talpex/stage_actions.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/slab/tables.hpp"
#include "util/slab/value_checks.hpp"
#include "window/console/buttons.hpp"
#include "window/console/command_input.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/keys.hpp"
#include "window/console/menus.hpp"
#include "window/console/picture_areas.hpp"
#include "window/console/save_file.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"
#include "util/misc/text_words.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/console/world_drawing.hpp"
#include "window/dialogs/dialog_setup.hpp"
#include "window/dialogs/file_selector.hpp"
#include "window/dialogs/list_dialogs.hpp"
#include "window/graphics/graphics_interface.hpp"
#include "window/graphics/plot_drivers.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "window/monitor/monitor_picture.hpp"
#include "window/monitor/monitor_state.hpp"
#include "window/monitor/run_time_monitor.hpp"
#include "window/printout/field_print.hpp"
#include "window/printout/field_printout.hpp"

namespace braxo::testing_support {

// Takes the array by reference, so its length is deduced and no count has to be kept in step with
// the declaration. T{} gives 0, 0.0f, false or a default-built object, as the element type
// requires. It handles one dimension only, since a row of a two-dimensional array cannot be
// assigned; such tables are cleared row by row below.
template <typename T, std::size_t N>
static void clear(T (&block)[N]) {
  std::fill(std::begin(block), std::end(block), T{});
}
// Overload for tables that are not plain arrays: it hands the work to the table's own reset(), so
// the list below can write clear(X) without regard to how X is stored.
template <typename T, std::size_t N>
static void clear(FirstUseTable<T, N>& table) {
  table.reset();
}

// The list is kept by hand: a loose global added to the program needs its own line here, or its
// value carries over from one test to the next. A few words appear more than once with the same
// value; the last assignment decides, so a new starting value must be entered at each place.
void reset_global_state() {
  clear(LDAT); clear(IDAT); clear(NHDAT); clear(RDAT);
  clear(LDEB); clear(IDEB); clear(NHDEB); clear(RDEB);
  clear(LSG); clear(ISG); clear(RSG); clear(CSG);
  clear(LG); clear(IG); clear(RG); clear(CG);
  clear(NAMPAT);
  clear(NAME); clear(ISLN); clear(ITERMS); clear(IPRN); clear(LITER); clear(I0PHCV);
  clear(I0PHCL); clear(DTFALS); clear(RESREF); clear(PRNDTL); clear(PRT); clear(ENDIT);
  clear(VARMIN); clear(VARMAX); clear(FIINIT); clear(PHINT); clear(CINT); clear(EX);
  clear(DBGPHI);
  clear(ISTATE); clear(KPTR); clear(IGE);
  clear(M0F);
  NSTO = 0;
  KEMISS = KSCATT = KH01 = KH01H = KH01L = KH02 = KH02H = KH02L = 0;
  INCORM = false;
  INN = INS = INE = INW = INH = INL = 0;
  IUN1 = IUE1 = IUH1 = IUL1 = IUN2 = IUE2 = IUH2 = IUL2 = 0;
  // These three start at non-zero values and are set again further down, beside the property
  // words.
  SOLPRP = 100.0f;
  PORPRP = 198.0f;
  VACPRP = 199.0f;
  IZEQNZ = false;
  NOPRIN = false;
  STRAIN = false;
  UVLCTY = false;
  VVLCTY = false;
  DZ = DZG = DZL = DZGL = DZPREV = ZZW = 0.0f;
  // These start at 1, unlike the sizes on the line above, which start at 0. XRAT and YRAT are
  // given the same value again later.
  DZRAT = XRAT = YRAT = DZFAC = 1.0f;
  x_growth = y_growth = 1.0f;
  x_extent_slab1 = y_extent_slab1 = 0.0f;
  PBARM = PBARN = 0.0f;
  last_but_one_slab = false;
  // The braced list holds pointers of one type, so a flag of another type than Logical does not
  // compile here and is cleared by a plain assignment instead.
  for (Logical* flag : {&IZEQ1, &SOLIDM, &SOLIDL, &SOLIDN, &WVLCTY, &STAG, &VELCTY, &ENTH,
                        &TWOPHS, &CONV, &diffusion_or_convection, &not_point_by_point,
                        &phase_fraction_variable, &partner_done, &GETDVL,
                        &FLUVAR, &CVAVAR, &assembly_debug, &unit_density,
                        &slab_step_debug, &slab_shift_debug, &ENUFIT, &ENUFSW,
                        &print_suppressed, &TSTSLD, &MULRHO, &PARHI})
    *flag = false;
  equation_dtf = phase_density = 0.0f;
  KDVL = staggered_area = node_distance = face_fraction = 0;
  phase_density_store = volume_fraction_store = old_mass_storage = 0;
  RECDT = 0.0f;
  MWHOLE = MWHPRV = 0;
  main_loop_pass = 1;
  // Assigning a fresh object gives every member its own default, so a member added to the struct
  // is reset here without a further line. The other struct assignments below work in the same way.
  flux_phase = FluxPhase{};
  flux_stage = 0;
  CALCSU = weight_by_fraction = density_varies_with_pressure = reuse_stored_fluxes = false;
  flux_debug = flux_detail = mass_source_flag = false;
  DTF1 = DTF2 = interphase_transfer_total = 0.0f;
  clear(phase_mass_total);
  kept_g12cne = kept_g12cnn = kept_g12cnh = false;
  donor_valid = false;
  donor_store = user_hook_direction = 0;
  // Drops a hook that an earlier test installed; otherwise the pointer to that test's function
  // would stay set for the next one.
  indprp_hook = nullptr;
  LVELFC = false;
  LZLAST = false;
  clear(IOFFWF); clear(IOFFNB);
  // Must follow the clears above, which would wipe these entries. In both tables entry 1 becomes
  // +1, entry 2 becomes -1, and the others stay 0.
  IOFFWF[1] = IOFFNB[1] = 1;
  IOFFWF[2] = IOFFNB[2] = -1;
  clear(LVEL1); clear(LVEL2);
  L0WALS = 0;
  SOUAVG = SOUWX = SOUWY = SOUWZ = false;
  SOUL0W = 0;
  clear_cut_cell_register();
  moving_z_grid = false;
  material_interface = false;
  convection_marker_field = 0;
  print_threshold = 1.0E-11f;
  L0VLBF = 0;
  clear(bfc_cartesian_velocity); clear(bfc_u_like); clear(bfc_w_like);
  MPR = 0;
  clear(MPHIPR); clear(NAMEPR); clear(L0PR);
  print_mark_flag = false;
  saved_solid_threshold = 0.0f;
  printout_memory = {};
  // The extremes start the wrong way round, so that the first ordinary value compared with them
  // replaces both: 3.0 is above -1E20 and below 1E20. Starting from 0 would leave a highest of 0
  // for values that are all negative.
  hilovr_highest = -1.0E20f;
  hilovr_lowest = 1.0E20f;
  clear(fan_curves);
  L0IST = L0ISL = L0ST = L0SL = L0STRS = L0TTRS = L0TTFL = L0TTLS = L0FACE = L0FACZ = 0;
  L0USER = 0;
  solver_room_end_whole = solver_room_end_slab = 0;
  // One of the few flags that start true; it must not be moved into one of the lists that set
  // false.
  blok_field_in_core = true;
  L0PLTZ = L0WDIS = L0WGAP = 0;
  clear(LOFLUX); clear(LODFCO);
  NSOL = 0;
  for (Logical* flag : {&WHOLEF, &SLAB, &GETCON, &INCORJ, &INCORP, &INCORQ, &RSTFLD,
                        &STORSW, &RH1ONE, &RH2ONE, &ONEX, &ONEY, &ONEZ, &XONLY, &YONLY, &ZONLY,
                        &WHOLEP, &WHFCOF, &GEN1ON, &GEN2ON, &OBJPRS, &XEXIST, &YEXIST, &ZEXIST})
    *flag = false;
  clear(STORSA); clear(STORWD);
  IDMN = 1;
  NXDMAX = NYDMAX = NZDMAX = NXYDMX = NXYZMX = 0;
  clear(NXDM); clear(NYDM); clear(NZDM); clear(NXNYDM); clear(NXYZDM); clear(L0FCDM);
  clear(NFMDM); clear(NJDM); clear(NMDM); clear(M0FRDM); clear(JOFRDM);
  // Two-dimensional tables, so each row is filled separately; clear() takes only a single row.
  for (auto& domain : M0FDM) std::fill(std::begin(domain), std::end(domain), 0);
  for (auto& domain : KPTRDM) std::fill(std::begin(domain), std::end(domain), 0);
  NPRPHI = NFPWVL = L0GMAK = NFGMAK = 0;
  layout::marks = layout::Marks{};
  clear(LB);
  body_fitted_item_count = multiblock_storage = 0;
  clear(FBFC);
  bfc_work_block = NFTBFC = NBFCIN = NBFCOU = 0;
  BFXCYC = false;
  grid_file_unit = grid_alternative_unit = grid_record_offset = 0;
  bfc_geometry_debug = false;
  grid_shape = GridShape{};
  bfc_entry_work_slab = 0;
  NCRNY = NCRNXY = 0;
  {
    // Unit steps in x, y and z, read together by one index from 1 to 6, with entry 0 a zero
    // filler. The order is +y, -y, +x, -x, +z, -z: index 3 gives (1, 0, 0) and index 4 gives (-1,
    // 0, 0). Opposite directions are neighbours in the tables, and the three rows must be changed
    // together.
    constexpr int32_t sx[7] = {0, 0, 0, 1, -1, 0, 0}, sy[7] = {0, 1, -1, 0, 0, 0, 0},
                      sz[7] = {0, 0, 0, 0, 0, 1, -1};
    std::copy(std::begin(sx), std::end(sx), NBSTPX);
    std::copy(std::begin(sy), std::end(sy), NBSTPY);
    std::copy(std::begin(sz), std::end(sz), NBSTPZ);
  }
  // Three dimensions: two loops go down to the innermost row, which is what clear() accepts.
  for (auto& domain : L0MTRC) {
    for (auto& row : domain) clear(row);
  }
  for (auto& pair : L0DFDD) clear(pair);
  clear(CELCOR);
  face_distances_from_corners = true;
  clear(L0B);
  clear(L0SEAM); clear(seam_velocity_variable);
  clear_multiblock_data();
  clear_derivative_requests();
  talpex_entry = nullptr;
  // These negative codes interleave with those of set_property_selector_codes: -2 and -4 here lie
  // beside -1 and -3 there. The two sets share no number, and a code added to either must keep it
  // so.
  IDRH1 = -2; IDRH2 = -4; IDVO1 = -16; IDVO2 = -17;
  IEMISS = -18; ISCATT = -19; IH01 = -23; IH02 = -24;
  // Four tables with entries 1 to 6 in use and entry 0 as filler. Index 4, for example, gives 10,
  // 19, 25 and 28. The first three count upwards one by one; the last holds one value for each
  // pair of indexes, 29 for 1 and 2, 28 for 3 and 4, 30 for 5 and 6.
  constexpr int32_t ibo[7] = {0, 7, 8, 9, 10, 11, 12};
  constexpr int32_t if0[7] = {0, 16, 17, 18, 19, 20, 21};
  constexpr int32_t iwp[7] = {0, 22, 23, 24, 25, 26, 27};
  constexpr int32_t iax[7] = {0, 29, 29, 28, 28, 30, 30};
  std::copy(std::begin(ibo), std::end(ibo), IBO);
  std::copy(std::begin(if0), std::end(if0), IF0);
  std::copy(std::begin(iwp), std::end(iwp), IWP);
  std::copy(std::begin(iax), std::end(iax), IAX);
  LPLTPA = false;
  LPLTVL = false;
  NSPDAT = 0;
  // The end pointer is exclusive, so F[0] to F[20000] are zeroed, 20001 words. Anything a test
  // writes above that is not cleared by this line. The zeroing comes before the guard words are
  // filled, so it cannot wipe them.
  std::fill(&F[0], &F[20001], 0.0f);  // the tests work below F(20000)
  fill_guard_words();  // as every run's set-up does
  start_layout();
  // Starts at NFDIM rather than at 0, and is set after start_layout() so that this value stands.
  NFMAX = NFDIM;
  for (FileReference& r : FREFTB) r = FileReference{};
  clear(UOPEN);
  IMAIN = 0;
  NAMSUB = "";
  NAMFUN = "";
  user_cell_ix = user_cell_iy = 0;
  IXF = IXL = IYF = IYL = IREG = ITYPE = 0;
  TURBON = false;
  LBT3 = 0;
  clear_patch_tables();
  // The same twelve words as near the top, with the same zeros.
  INN = INS = INE = INW = INH = INL = 0;
  IUN1 = IUE1 = IUH1 = IUL1 = IUN2 = IUE2 = IUH2 = IUL2 = 0;
  clear_object_setup();
  clear_joint_store();
  clear_domain_tables();
  IZEQNZ = false;
  clear(ALTNTB);
  prefix_settings = PrefixSettings{};
  tool_locations = ToolLocations{};
  config_settings = ConfigSettings{};
  settings_program = 0;
  settings_folder.clear();
  q1_line = "";
  q1_line_number = 0;
  NFPRPS = NMATST = IMAT1 = IMAT2 = 0;
  SOLPRP = 100.0f;
  PORPRP = 198.0f;
  VACPRP = 199.0f;
  clear(IPSLOT); clear(IFILP); clear(PRPUSD); clear(prpusd_second_column);
  for (Logical* flag : {&VARNUL, &VARNUT, &VARRH1, &VARRH2, &VART1, &VART2, &VARL1, &VARL2,
                        &VARCP1, &VARCP2, &VARDR1, &VARDR2, &VARDV1, &VARDV2, &VAREMI, &VARSCA,
                        &VARFRC, &VARMDT, &VARVMS, &ONLYBL, &ALTPRP, &USEWDS, &NX1VEL, &LBUOYP,
                        &LRADZP})
    *flag = false;
  srad_variable = kond_variable = 0;
  RGAS = 8314.3f;
  clear(cleared_property_words);
  property_slot_trace = false;
  IPROP = IFILEP = KPROP = 0;
  IPHASE = 1;
  ITLPX = -1;
  PRPRTY = 0.0f;
  clear(property_constants);
  clear(prp::LVAR);
  prp::LWDIS = prp::LLEN = 0;
  clear(prp::LTEMP); clear(prp::LDENS); clear(prp::LGEN);
  clear(prp::temperature_setting);
  prp::cyclic_slab = false;
  prp::P1 = prp::P2 = prp::P3 = prp::PFUEL = 0;
  prp::NEGRH2 = false;
  interphase_friction_option = 0;
  side_field_scratch = SideFieldScratch{};
  LBSIZE = LBREYD = LBREYN = LBCD = LBAPRJ = LBVREL = LBNUSS = LBWEB = LBMIXF = 0;
  virtual_mass_first_phase = false;
  std::fill(std::begin(virtual_mass_output), std::end(virtual_mass_output), 0);
  std::fill(std::begin(FLXSUM), std::end(FLXSUM), 0.0f);
  interphase_force_state = InterphaseForceState{};
  lift_force_state = LiftForceState{};
  liquid_height_state = LiquidHeightState{};
  vorticity_state = VorticityState{};
  CMU = CD = CMUCD = C1E = C2E = AK = EWAL = 0.0f;
  two_scale_wall_constant = 0.0f;
  scratch_fone = scratch_ftwo = scratch_fmu = scratch_re = scratch_ret = 0;
  not_built_calls.clear();
  not_built_record_only = false;
  library_state = LibraryRunState{};
  reset_stage_actions();
  // A pointer, not a value: cleared so that a clock supplied by one test is not still in use in
  // the next.
  library_clock = nullptr;
  CURPAT = "";
  NOSHFT = SOLIDM = SOLIDN = false;
  NDIREC = 0;
  solid_stress::reset_words();
  mfm::reset_words();
  XRAT = YRAT = 1.0f;
  ZZW = 0.0f;
  ENUFSW = false;
  ISWSTP = 0;
  TIM = DT = 0.0f;
  sweep_debug_window = step_debug_window = false;
  scrs_settings = ScrsSettings{};
  scrs_run = ScrsRun{};
  expert_settings = ExpertSettings{};
  expert_history = ExpertHistory{};
  ITRN = 0;
  ABSSUM = 0.0f;
  OVRPHI = 1.0f;
  restart_trials = RestartTrials{};
  MPHI = 0;
  NOSOLV = false;
  output_sweep = false;
  RECIP = false;
  TEM = false;
  talpex_entry = nullptr;
  NOPRIN = false;
  SLBSOL = SOL = UVLCTY = VVLCTY = USER = false;
  solver_set = EquationSet{};
  reset_solver_run_state();
  simultaneous_groups = SimultaneousGroups{};
  T3ONLY = ENTHEQ = false;
  TLINK = 0;
  IQRX = IQRY = IQRZ = 0;
  SIGMA = DEFAULT_SIGMA;
  // Held as a separate word, so it does not follow a later change of SIGMA; a test that sets SIGMA
  // must set this one to four times the new value as well.
  FOURSG = 4.0f * DEFAULT_SIGMA;
  ITEMPR = 0;
  wall_balance_cell = WallBalanceCell{};
  IGRFON = 0;
  text_window = TextWindowState{};
  begin_stop_message();  // the message lines an earlier test's run wrote are no stop's message
  WRDTAB = WordTable{};
  graphics_device = GraphicsDeviceState{};
  graphics_interface = GraphicsInterfaceState{};
  world_mapping = WorldMapping{};
  LSVON = false;
  save_file = SaveFileState{};
  BUTTAB = ButtonTable{};
  MENTAB = MenuTable{};
  dialogue_area = DialogueArea{};
  LCMDCT = false;
  ICMDSC = 0;
  LECHO = false;
  echo_unit = 0;
  key_batch_answered = false;
  last_key_x = last_key_y = 0.0f;
  hpgl_driver = HpglDriverState{};
  postscript_driver = PostScriptDriverState{};
  plot_record = PlotRecord{};
  click_wait = ClickWaitState{};
  picture_areas = PictureAreas{};
  keyboard_only = false;
  emblem_colours[0] = 1;
  emblem_colours[1] = 2;
  emblem_colours[2] = 8;
  dialog = DialogState{};
  list_dialog = ListDialogState{};
  file_selector = FileSelectorState{};
  monitor_pause = false;
  clear(SPEDAT);
  restart_run_data_file();
  reset_process_exit_status();
  normal_stop_line_written = false;
  run_clock_seconds = 0;
  DBBRX = false;
  IRUN = 0;
  clear(FLDRED);
  clear(RUN_LOGICALS);
  run_driver = RunDriverState{};
  reset_brxset();
  geometry_unit_word = 0;
  geometry_file_word = "";
  work_array_length = 0;
  clear_timing_table();
  version_texts = VersionTexts{};
  // Copied back from the constant table rather than emptied, so the names are present after a
  // reset and any change made to the working copy is undone. The built-in object types are
  // restored likewise.
  PATTYP = PATCH_TYPE_NAMES;
  clear(OBJTYPL);
  builtin_object_types = BUILTIN_OBJECT_TYPES;
  clear(IDENTITY_TABLE);
  clear(OBJNMT);
  moving_object_tables = MovingObjectTables{};
  // Filled by position: the values must stay in the order of the struct's members, as nothing here
  // names the member each one goes to.
  run_data_limits = {MAX_NPHI, MAX_NLSG, MAX_NISG, MAX_NRSG, MAX_NCSG,
                     MAX_NLG,  MAX_NIG,  MAX_NRG,  MAX_NCG,  MAX_NPNAM};
  solver_debug = false;
  // Comes last, so for the words set in both functions the value given there is the one that
  // remains.
  reset_solution_cycle_state();
}

// Resets the words of the solution cycle without itself assigning F or the variable and patch
// tables. Multi-block data are cleared at its end, so a test that needs such data must set them
// after this call.
void reset_solution_cycle_state() {
  solution_cycle = SolutionCycleEntries{};
  dispatcher_state = DispatcherState{};
  clear(gradient_field_numbers);
  wall_function_step_switch = false;
  gxmoni_calls = 0;
  monitor_record_only = false;
  monitor = MonitorState{};
  monitor_counters = CounterState{};
  monitor_clock = ClockState{};
  MONPOL = 0;
  not_built_calls.clear();
  not_built_record_only = false;
  // Several of these flags are also in the lists of reset_global_state; they are repeated because
  // this function can be called alone.
  for (Logical* flag : {&ENUFIT, &ENUFSW, &LVLWHF, &LSRWHF, &SOLTLS, &first_of_pair,
                        &second_of_pair, &TWOPHS, &PARTNR1, &PARTNR2, &partner_done,
                        &main_loop_debug, &print_suppressed, &first_phase_mark,
                        &sweep_debug_window, &step_debug_window, &energy_always_solved, &IZEQ1,
                        &WALLTY, &RHO1FL, &RHO2FL})
    *flag = false;
  ISWSTP = LSCWHF = NCMPCL = MWHOLE = MWHPRV = NDIREC = 0;
  // These two start at 1, unlike the counters on the line above.
  LASPHI = main_loop_pass = 1;
  TIM = DT = DTL = RECDT = 0.0f;
  kept_phase1_pointers = kept_phase2_pointers = CoefficientPointers{};
  clear(step_print_words);
  PORCHG = false;
  PRPBLK = 0.0f;
  // Starts at 1, where PRPBLK starts at 0.
  PRPOPN = 1.0f;
  clear_multiblock_data();
}

// Gives each selector its own negative number, so none can equal an index or a count, which run
// from 0 upwards. The gaps in the sequence are partly taken by the codes that reset_global_state
// assigns, such as -2, -4 and -16 to -19.
void set_property_selector_codes() {
  DEN1 = -1;
  DEN2 = -3;
  VIST = -5;
  VISL = -6;
  TEMP1 = -10;
  TEMP2 = -11;
  LEN1 = -12;
  LEN2 = -13;
  ISPH1 = -14;
  ISPH2 = -15;
  INTFRC = -21;
  INTMDT = -22;
}

// The large negative markers are whole numbers small enough for a float to hold exactly, so a
// comparison for equality can find them.
void set_special_values() {
  // As a sound pre-processor writes them (and the case kit does).
  TLPX = -10110.0f;
  // Reads TLPX, so it must come after its assignment. The ten values go down in steps of 10: n = 1
  // gives -10120 and n = 10 gives -10210, all clear of the markers from -20001 on.
  for (int n = 1; n <= 10; ++n) TLPXN(n) = TLPX - 10.0f * static_cast<float>(n);
  HEATBL = -20001.0f;
  READFI = -20002.0f;
  ZMOVE = -20003.0f;
  OPPVAL = -20004.0f;
  SAME = -20005.0f;
  // This and FIXVAL are not markers of the -2000x series but a very small and a very large
  // positive number. The case kit passes FIXFLU as the coefficient of an inlet's COVAL entry.
  FIXFLU = 1.0e-20f;
  FIXVAL = 1.0e10f;
  FILE = -20008.0f;
  CONDFILE = -20009.0f;
}

}  // namespace braxo::testing_support
